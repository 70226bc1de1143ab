// Runs read requests on one file as unit 1 and prints what they cost: the
// bytes of the file, the wall time, the peak resident memory of the process
// and the values read. Requests, one letter each: "s" a request with no items
// (one record consumed), "r" a request for one real.
//
//   reader_throughput_probe FILE REQUESTS
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "startup/fp_mode.h"
#include "textio/reader/value_reader.h"
#include "textio/units/units.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE REQUESTS\n", argv[0]);
    return 2;
  }
  startup::setFloatingPointMode();
  struct stat st {};
  if (stat(argv[1], &st) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  textio::openUnit(textio::kInputUnit, argv[1], textio::OpenStatus::Old);
  textio::resetReader();
  float values[16] = {};
  int count = 0;
  for (const char* r = argv[2]; *r != '\0'; ++r) {
    if (*r == 's') {
      textio::readValues(nullptr, 0);
    } else if (count < 16) {
      const textio::ReadItem item = textio::ReadItem::real(values[count++]);
      textio::readValues(&item, 1);
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  textio::closeUnits();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                         static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
  std::printf("bytes %lld seconds %.4f peak_rss_kib %ld values", static_cast<long long>(st.st_size),
              seconds, usage.ru_maxrss);
  for (int i = 0; i < count; ++i)
    std::printf(" %g", static_cast<double>(values[i]));
  std::printf("\n");
  return 0;
}
