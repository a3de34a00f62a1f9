// A stand-in for the programmes Zorva runs (the transfer programme, the spooler's `lp`). It writes its
// arguments, one a line, to the file named by ZORVA_ARGS_FILE, copies its standard input to the file
// named by ZORVA_STDIN_FILE, then ends as ZORVA_END says: "exit N", "signal N", or "hang" (sleeps
// without reading its input until it is killed, or a minute has passed).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* end = std::getenv("ZORVA_END");
    if (end != nullptr && std::strcmp(end, "hang") == 0) {
        alarm(60); // never outlives a test run that lost track of it
        for (;;)
            pause();
    }
    if (const char* name = std::getenv("ZORVA_ARGS_FILE")) {
        std::FILE* out = std::fopen(name, "wb");
        for (int i = 0; out != nullptr && i < argc; ++i)
            std::fprintf(out, "%s\n", argv[i]);
        if (out != nullptr)
            std::fclose(out);
    }
    if (const char* name = std::getenv("ZORVA_STDIN_FILE")) {
        std::FILE* out = std::fopen(name, "wb");
        char buffer[65536];
        for (std::size_t n; out != nullptr && (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
            std::fwrite(buffer, 1, n, out);
        if (out != nullptr)
            std::fclose(out);
    }
    if (end != nullptr && std::strncmp(end, "signal ", 7) == 0) {
        const int signal = std::atoi(end + 7);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return end != nullptr && std::strncmp(end, "exit ", 5) == 0 ? std::atoi(end + 5) : 0;
}
