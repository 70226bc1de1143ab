/* Runs a program RUNS times in the current folder and prints the minor page
 * faults of each run, from the rusage of the finished child: the pages the
 * run touched that were not its own yet, each a fault.
 *
 *   page_faults RUNS PROGRAM
 */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: page_faults RUNS PROGRAM\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  for (int i = 0; i < runs; ++i) {
    const pid_t child = vfork();
    if (child == 0) {
      execl(argv[2], argv[2], (char *)NULL);
      _exit(127);
    }
    int status;
    struct rusage usage;
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
      perror("page_faults");
      return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "page_faults: %s did not end normally\n", argv[2]);
      return 1;
    }
    printf("%ld\n", usage.ru_minflt);
  }
  return 0;
}
