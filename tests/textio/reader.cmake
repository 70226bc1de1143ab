# Tests of the reader.
