#ifndef TAVRIN_LOG_CAPTURE_H
#define TAVRIN_LOG_CAPTURE_H

// Host-only extension of the log stand-in: lets a test or the demo see every
// line exactly as the module formatted it, before it reaches standard error.

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*tavrin_log_sink)(int prio, const char* tag, const char* msg, void* user);

// Installs the sink (null removes it). With a sink installed, lines still go
// to standard error unless tavrin_log_set_echo(0) was called.
void tavrin_log_set_sink(tavrin_log_sink sink, void* user);
void tavrin_log_set_echo(int echo);

#ifdef __cplusplus
}
#endif

#endif
