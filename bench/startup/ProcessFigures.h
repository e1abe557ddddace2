#pragma once
// Figures of a launched program that both start-up benches read: CPU time from its rusage and
// its resident set while it runs.

#include <sys/time.h>
#include <sys/types.h>

// A timeval in milliseconds.
double Milliseconds(const timeval& time);

// VmRSS of a running process in kB; 0 when it cannot be read.
long ResidentKb(pid_t pid);
