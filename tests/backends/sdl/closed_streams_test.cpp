// designer started with standard output and error closed (>&- 2>&-). The
// beep after a picture and a save's message are written to descriptors 1
// and 2; were those the X connection, the program would hang there and
// not even closing its window would end it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "designer/designer.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST_F(XTest, ClosedOutputsBeepSaveAndEndOnClose) {
  const Expected drawn = run_to_wait(designer_main, "d");
  Child designer = start({DESIGNER_PATH}, {}, ChildOutput::closed);
  const std::optional<std::string> window = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(window) << "designer's window did not show";

  // The whole drawing shows once Draw is over and the beep is written.
  ASSERT_TRUE(server.type_keys(*window, {"d"}));
  Picture shot;
  ASSERT_EQ(wait_for_picture(server, *window, drawn, &shot), "");

  // Back to the design, then a save, whose message is written before the
  // title shows it.
  ASSERT_TRUE(server.type_keys(*window, {"x", "Print"}));
  std::optional<std::string> title;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    title = server.window_title(*window);
    if (title && title->starts_with("Saved the screen to ")) break;
  }
  ASSERT_TRUE(title && title->starts_with("Saved the screen to " + folder + "/designer-"))
      << title.value_or("no title");
  const std::filesystem::path picture = title->substr(title->find('/'));
  std::ifstream file(picture, std::ios::binary);
  char signature[8] = {};
  file.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG") << picture;

  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(10s), 0) << "designer did not end when its window was closed";
}

}  // namespace
