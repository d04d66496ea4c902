// Steps found from what each key changed, undone and redone as whole keys.
#include "sessions/edit_history.h"

#include <utility>

void EditHistory::load(std::vector<ScriptKey> keys) {
  keys_.clear();
  keys_.reserve(keys.size());
  for (const ScriptKey& key : keys) keys_.push_back({key, false, false});
  read_ = 0;
  new_from_ = keys_.size();
  redo_.clear();
}

void EditHistory::look(bool changed) {
  if (read_ == 0 || !changed) return;  // before the first key: start-up
  Key& last = keys_[read_ - 1];
  last.step = true;
  if (read_ - 1 >= new_from_) redo_.clear();  // a new step: what was undone stays so
}

void EditHistory::key_read(const ScriptKey& key, bool changed, bool picture, bool joins) {
  look(changed);
  if (read_ >= keys_.size()) keys_.push_back({key, false, false, joins});
  keys_[read_].picture = picture;
  ++read_;
}

size_t EditHistory::steps() const {
  size_t count = 0;
  for (const Key& key : keys_) count += key.step ? 1 : 0;
  return count;
}

bool EditHistory::can_undo() const {
  for (const Key& key : keys_) {
    if (key.step) return true;
  }
  return false;
}

bool EditHistory::undo() {
  size_t last_step = keys_.size();
  while (last_step > 0 && !keys_[last_step - 1].step) --last_step;
  if (last_step == 0) return false;
  --last_step;
  while (last_step > 0 && keys_[last_step].joins) --last_step;  // the gesture's first key
  redo_.emplace_back(keys_.begin() + static_cast<std::ptrdiff_t>(last_step), keys_.end());
  keys_.resize(last_step);
  read_ = 0;
  new_from_ = keys_.size();
  return true;
}

bool EditHistory::redo(bool picture) {
  if (redo_.empty()) return false;
  if (picture) {
    // The picture began at the last key read outside one; that key and
    // those after it changed nothing.
    size_t start = keys_.size();
    while (start > 0 && keys_[start - 1].picture) --start;
    if (start > 0) keys_.resize(start - 1);
  }
  std::vector<Key> step = std::move(redo_.back());
  redo_.pop_back();
  keys_.insert(keys_.end(), step.begin(), step.end());
  read_ = 0;
  new_from_ = keys_.size();
  return true;
}

std::vector<ScriptKey> EditHistory::keys() const {
  std::vector<ScriptKey> keys;
  keys.reserve(keys_.size());
  for (const Key& key : keys_) keys.push_back(key.key);
  return keys;
}

std::string EditHistory::text() const {
  std::string text;
  for (const Key& key : keys_) text += script_text(key.key) + "\n";
  return text;
}
