// Message ids of the editor's message box and its two button kinds.
#pragma once

#include <cstdint>

enum : uint8_t {
  MSG_OPENALFAIL = 1,
  MSG_INVALIDIMAGE = 10,
  MSG_IMAGESIZETOOBIG = 11,
  MSG_IMAGETOOBIG = 12,
  MSG_STLOADFAIL = 20,
  MSG_STSAVEFAIL = 21,
  MSG_STFILENAMETOOLONG = 22,
  MSG_STFILENAMEINVALID = 23,
  MSG_SAVINGFIRST = 30,
  MSG_NOTENOUGHSPAWNS = 31,
  MSG_DROPDISCARDS = 32,  // a file dropped over unsaved changes: open it and lose them?
  MSG_REPLACESTAGE = 33,  // the stage file a save writes exists: replace it?
  MSG_ABOUTBOX = 100,
  MSG_EDITORHELP = 101,
};

enum : uint8_t {
  BTN_OK = 1,
  BTN_ASK = 2,
};
