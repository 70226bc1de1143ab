// The free-format reader on its own: the first byte of the input chooses the
// items of each request (two bits an item: none, integer, real, text), the
// rest is the file. Requests are made until the reader ends the run; only the
// input failures may end it, and no text item is written beyond its length.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "textio/failures/failure.h"
#include "textio/reader/value_reader.h"
#include "textio/units/units.h"

namespace {

std::uint8_t shape;

void readUntilTheEnd() {
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  textio::resetReader();
  for (int request = 0; request < 64; ++request) {
    textio::ReadItem items[4];
    std::int32_t integers[4];
    float reals[4];
    char texts[4][11];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
      switch ((shape >> (2 * ((i + request) % 4))) & 3) {
        case 1:
          items[count++] = textio::ReadItem::integer(integers[i]);
          break;
        case 2:
          items[count++] = textio::ReadItem::real(reals[i]);
          break;
        case 3:
          std::memset(texts[i], 0, sizeof texts[i]);
          items[count++] = textio::ReadItem::text(texts[i], 10);
          break;
        default:
          break;
      }
    }
    textio::readValues(items, count);
    for (int i = 0; i < 4; ++i) {
      if (((shape >> (2 * ((i + request) % 4))) & 3) != 3)
        continue;
      fuzz_support::check(texts[i][10] == 0, "a text item stays within its length", 0);
    }
  }
  textio::finishRun();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::prepareProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  shape = data[0];
  fuzz_support::writeInput(data + 1, size - 1);
  const int status = fuzz_support::runUntilEnd(readUntilTheEnd);
  const bool allowed = status == 0 || status == textio::kEndOfFile ||
                       status == textio::kReadError || status == textio::kSyntaxError ||
                       status == textio::kConversionError;
  fuzz_support::check(allowed, "only the input failures end a reading run", status);
  return 0;
}
