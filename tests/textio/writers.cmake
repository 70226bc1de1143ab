# Tests of the writers.
