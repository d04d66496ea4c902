// The pictures folder as a user-dirs.dirs file names it.
#include "common/user_folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct UserDirsCase {
  const char* text;
  std::optional<std::string> folder;
};

const UserDirsCase user_dirs_cases[] = {
    {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/me/Pictures"},
    {"XDG_PICTURES_DIR=\"$HOME\"", "/home/me"},
    {"XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
    // As xdg-user-dirs writes it, among the other folders and comments.
    {"# This file is written by xdg-user-dirs-update\n"
     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
     "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
     "/home/me/Bilder"},
    {"  XDG_PICTURES_DIR=\"$HOME/a\"  # mine\r\n", "/home/me/a"},
    {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$pictures\\\\\"",
     "/home/me/My \"best\" $pictures\\"},
    {"XDG_PICTURES_DIR=\"$HOME/a b\"", "/home/me/a b"},
    {"XDG_PICTURES_DIR=\"$HOME/first\"\nXDG_PICTURES_DIR=\"$HOME/last\"\n", "/home/me/last"},
    // None, or not of the form: the current folder serves.
    {"", std::nullopt},
    {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
    {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
    {"XDG_PICTURES_DIRS=\"$HOME/Pictures\"\n", std::nullopt},
    {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},  // relative
    {"XDG_PICTURES_DIR=\"\"\n", std::nullopt},
    {"XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},       // not quoted
    {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},     // not closed
    {"XDG_PICTURES_DIR=\"$HOMES/Pictures\"\n", std::nullopt},  // another variable
    {"XDG_PICTURES_DIR=\"$HOME/$USER\"\n", std::nullopt},      // the shell would substitute
    {"XDG_PICTURES_DIR=\"/a/`date`\"\n", std::nullopt},
    {"XDG_PICTURES_DIR=\"$HOME/a\"b\n", std::nullopt},  // more than a comment after it
    {"XDG_PICTURES_DIR=\"$HOME/good\"\nXDG_PICTURES_DIR=\"bad\"\n",
     std::nullopt},  // the last counts
};

TEST(PicturesFolder, UserDirsNamesTheFolder) {
  for (const UserDirsCase& c : user_dirs_cases) {
    EXPECT_EQ(pictures_folder_in(c.text, "/home/me"), c.folder) << c.text;
  }
}

TEST(PicturesFolder, HomeIsNeededOnlyWhereTheFolderIsInIt) {
  EXPECT_EQ(pictures_folder_in("XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""), std::nullopt);
  EXPECT_EQ(pictures_folder_in("XDG_PICTURES_DIR=\"/srv/p\"", ""), "/srv/p");
}

}  // namespace
