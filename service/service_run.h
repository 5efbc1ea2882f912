#ifndef TAVRIN_SERVICE_RUN_H
#define TAVRIN_SERVICE_RUN_H

// What one run of the tool keeps between its steps.
struct ServiceRun {
    int argc;
    char** argv;
    int cursor;   // the next argument to read
    bool usage;   // write the usage text at the end of the run
    int result;   // the exit status
};

// Exit statuses.
enum {
    RESULT_OK = 0,
    RESULT_BAD_REQUEST = 10,
    RESULT_NO_SERVICE_MANAGER = 20,
};

#endif
