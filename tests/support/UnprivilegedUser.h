// Test support: the user a test's child runs as to meet the file-permission
// checks a normal user meets: "nobody" when the tests run as root, else the
// current user. Header only; add tests/support to a test's include
// directories.
#pragma once

#include <pwd.h>
#include <unistd.h>

struct TUser {
  uid_t Uid;
  gid_t Gid;
};

inline TUser ChildUser() {
  if (geteuid() != 0) return {geteuid(), getegid()};
  if (const passwd* p = getpwnam("nobody")) return {p->pw_uid, p->pw_gid};
  return {65534, 65534};
}
