#pragma once
// For server programs: block SIGINT and SIGTERM before any thread starts, so only Wait() receives them.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

namespace engine {

class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    // Returns the signal that asked the program to stop.
    int Wait() {
        int signal = 0;
        sigwait(&set_, &signal);
        return signal;
    }

private:
    sigset_t set_;
};

// Every connection is a descriptor: allow as many as the system lets this user have.
inline void RaiseOpenFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace engine
