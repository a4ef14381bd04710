// The header block of an HTTP response, read one line at a time: a plain
// function over the bytes of each line, apart from any connection.
#pragma once

#include <cstdint>
#include <string_view>

#include "HTTP.h"  // the HTTP_ result codes

// What the lines read so far said.
struct THttpHeaderState {
  bool StatusRead = false;  // the status line has been read (and was 200)
  bool TooLarge = false;    // a "Content-Length" beyond any body the updater takes
  bool HasLength = false;   // a usable "Content-Length" was read; the first one stands
  int32_t Length = 0;       // its value
};

// Reads one line of the header block, without its line end. 0: more lines
// follow. Otherwise the block is done: HTTP_LOADED when the empty line ends a
// usable header; HTTP_NOT_OK (the status is not 200), HTTP_BAD_ENCODING (a
// transfer coding other than identity), HTTP_TOO_LARGE (the announced body
// exceeds `maxBody`) or HTTP_NO_LENGTH (a `binary` transfer without a length
// above 0) when it is not.
int32_t ReadHttpHeaderLine(THttpHeaderState& state, std::string_view line, bool binary,
                           int64_t maxBody);
