// Decoding of contact and customer files whatever program saved them: UTF-8 with or
// without a byte-order mark, UTF-16 in either byte order with its mark, and otherwise
// the Arabic Windows code page that spreadsheets on Arabic systems write.
#pragma once

#include "util/status.hpp"

#include <string>
#include <string_view>

namespace sorvane {

inline constexpr const char* kBadUtf8Message = "الملف ليس بترميز UTF-8 صالح";
inline constexpr const char* kBadUtf16Message = "ترميز الملف غير صالح";

// 1. EF BB BF: the rest must be UTF-8.
// 2. FF FE / FE FF: UTF-16 LE / BE from the third byte; an odd last byte is dropped;
//    unpaired surrogates fail.
// 3. Valid UTF-8: as it is.
// 4. Otherwise windows-1256, byte by byte; never fails.
// The text in UTF-8 without the byte-order mark, or one of the two messages above (or
// iconv's, should it be missing).
Result<std::string> decode_import_bytes(std::string_view bytes);

}  // namespace sorvane
