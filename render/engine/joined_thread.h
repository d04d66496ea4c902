// A thread joined on the way out of its scope: std::jthread where the C++
// library has it. The page's library (Emscripten's) has none, nor threads
// to start, and builds the engine on its caller's thread; there the same
// joining is written over std::thread, so that the code compiles alike.
#pragma once
#include <thread>
#include <utility>
#include <version>

#if defined(__cpp_lib_jthread)
using JoinedThread = std::jthread;
#else
class JoinedThread {
 public:
  template <class F, class... Args>
  explicit JoinedThread(F&& f, Args&&... args)
      : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
  JoinedThread(JoinedThread&&) noexcept = default;
  JoinedThread& operator=(JoinedThread&&) = delete;
  ~JoinedThread() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
#endif
