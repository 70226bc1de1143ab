/* Times programs of the run-cost measurement, each in its own folder.
 *
 *   run_cost_timer ROUNDS RUNS WARMUP SEED NAME=FOLDER=PROGRAM...
 *
 * Every round draws a fresh random order of the programs, builds each
 * executable's page cache the same way (the file synced, its cached pages
 * dropped, the whole file read back, so that none keeps the large folios a
 * copy may have left), then runs them in turn in that order, one run each,
 * WARMUP times untimed and RUNS times timed. A run is a fork and exec with the
 * program's folder as current folder and standard input, output and error on
 * /dev/null, timed from the fork to the end of the wait. Prints one line per
 * round and program: round, name, median wall time in nanoseconds. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxPrograms = 8 };

struct Program {
  char* name;
  char* folder;
  char* path;
};

static long long now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void buildPageCache(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) {
    perror(path);
    exit(1);
  }
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  char buffer[1 << 16];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

static long long runOnce(const struct Program* p) {
  const long long start = now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(p->folder) != 0)
      _exit(126);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    char* argv[] = {p->path, NULL};
    execv(p->path, argv);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const long long elapsed = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s ended with status %d\n", p->name, status);
    exit(1);
  }
  return elapsed;
}

static int compare(const void* a, const void* b) {
  const long long x = *(const long long*)a, y = *(const long long*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: run_cost_timer ROUNDS RUNS WARMUP SEED NAME=FOLDER=PROGRAM...\n");
    return 2;
  }
  const int rounds = atoi(argv[1]), runs = atoi(argv[2]), warmup = atoi(argv[3]);
  srandom((unsigned)strtoul(argv[4], NULL, 10));
  struct Program programs[kMaxPrograms];
  int count = 0;
  for (int i = 5; i < argc && count < kMaxPrograms; ++i) {
    char* folder = strchr(argv[i], '=');
    char* path = folder ? strchr(folder + 1, '=') : NULL;
    if (!path) {
      fprintf(stderr, "not NAME=FOLDER=PROGRAM: %s\n", argv[i]);
      return 2;
    }
    *folder++ = '\0';
    *path++ = '\0';
    programs[count++] = (struct Program){argv[i], folder, path};
  }
  long long* times = malloc(sizeof(long long) * (size_t)runs * kMaxPrograms);
  for (int round = 1; round <= rounds; ++round) {
    int order[kMaxPrograms];
    for (int i = 0; i < count; ++i)
      order[i] = i;
    for (int i = count - 1; i > 0; --i) {
      const int j = (int)(random() % (i + 1));
      const int t = order[i];
      order[i] = order[j];
      order[j] = t;
    }
    for (int k = 0; k < count; ++k)
      buildPageCache(programs[order[k]].path);
    // The programs take turns run by run, so that a change in the machine's
    // load falls on all of them alike.
    for (int i = 0; i < warmup; ++i)
      for (int k = 0; k < count; ++k)
        runOnce(&programs[order[k]]);
    for (int i = 0; i < runs; ++i)
      for (int k = 0; k < count; ++k)
        times[order[k] * runs + i] = runOnce(&programs[order[k]]);
    for (int k = 0; k < count; ++k) {
      long long* mine = times + order[k] * runs;
      qsort(mine, (size_t)runs, sizeof mine[0], compare);
      printf("%d %s %lld\n", round, programs[order[k]].name, mine[runs / 2]);
    }
    fflush(stdout);
  }
  free(times);
  return 0;
}
