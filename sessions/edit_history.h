// The steps of a session, for undo and redo. A step is a key that changed
// what the program edits; the keys after it that changed nothing (pictures,
// menu-cursor moves, keys without a command) belong to it, so that an undo
// takes them back together. Undo and redo only say which keys a run should
// have had: the caller starts the program again and types them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "keys/key_script.h"

class EditHistory {
 public:
  // A resumed session's keys, which the program reads first.
  void load(std::vector<ScriptKey> keys);
  // The program read its next key, picture says whether it was inside a
  // picture then, and changed whether what it edits changed since the key
  // before was read. A key beyond those listed is added; joins says that it
  // goes on the gesture of the key before (a drag's arrows), whose keys are
  // then undone and redone as one step.
  void key_read(const ScriptKey& key, bool changed, bool picture, bool joins = false);
  // What the program edits changed since the last key was read, or did not.
  void look(bool changed);

  // Takes back the last step and the keys after it; false (nothing changes)
  // when no key was a step.
  bool undo();
  // Gives back the last step undone, after the keys given since, which were
  // no steps; false when nothing is to redo. picture: a picture is on the
  // screen now; the keys that made it go first, as the step must come where
  // the program reads a command.
  bool redo(bool picture);
  // Whether undo or redo has anything to do.
  bool can_undo() const;
  bool can_redo() const { return !redo_.empty(); }
  // How many of the session's keys were steps.
  size_t steps() const;

  // The keys the run should have had, in order.
  std::vector<ScriptKey> keys() const;
  size_t size() const { return keys_.size(); }
  // The session file's lines after its first, one key a line.
  std::string text() const;
  // The program starts again from its first key.
  void restart() { read_ = 0; }

 private:
  struct Key {
    ScriptKey key;
    bool step = false;     // it changed the design, the selection or the mode
    bool picture = false;  // the program was inside a picture when it read it
    bool joins = false;    // typed by the gesture that typed the key before
  };

  std::vector<Key> keys_;
  size_t read_ = 0;      // keys the program has read in this run
  size_t new_from_ = 0;  // keys before this were listed, not typed anew
  std::vector<std::vector<Key>> redo_;
};
