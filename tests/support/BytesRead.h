#pragma once
// How many bytes this process has read from files so far (the system's count of read calls),
// for tests that a reader reads no more than it needs. -1 where the system does not say.
long long BytesReadSoFar();
