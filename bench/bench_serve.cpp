// Load on a running `zelmora-cli serve` over keep-alive connections on 127.0.0.1: requests per
// second and p50/p99 latency. Run by bench/serve_bench.sh, which starts the service on the
// real dictionaries and passes its address and the request lists:
//   ZELMORA_SERVE_PORT, ZELMORA_SERVE_CODES (one code a line), ZELMORA_SERVE_ADDRESSES
//   (percent-encoded addresses, one a line), and ZELMORA_SERVE_PID for the service's CPU time.
// Wall figures on a shared machine move with its load; the CPU time per request (the
// service's and this client's) moves much less.
// Each case runs for at most kSeconds and kMaxRequests, whichever comes first.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 3.0;
constexpr long kMaxRequests = 300000;

int Port() {
    const char* port = std::getenv("ZELMORA_SERVE_PORT");
    return port ? std::atoi(port) : 0;
}

std::vector<std::string> Lines(const char* variable) {
    std::vector<std::string> lines;
    const char* path = std::getenv(variable);
    if (!path) return lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// CPU seconds the service has used so far (from /proc), or -1 when its pid is not given.
double ServiceCpuSeconds() {
    const char* pid = std::getenv("ZELMORA_SERVE_PID");
    if (!pid) return -1;
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string stat;
    std::getline(in, stat);
    // Fields after the command name (which may hold blanks): state is field 3; utime and
    // stime are fields 14 and 15.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ClientCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends one request and reads its whole answer; false on any failure or a status not 200.
// closing: the server ends the connection after this answer (its per-connection cap).
bool RoundTrip(int fd, const std::string& request, std::string& buffer, bool& closing) {
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
        return false;
    buffer.clear();
    char chunk[16384];
    for (;;) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t head = buffer.find("\r\n\r\n");
        if (head == std::string::npos) continue;
        size_t at = buffer.find("Content-Length: ");
        size_t length = at < head ? std::strtoul(buffer.c_str() + at + 16, nullptr, 10) : 0;
        if (buffer.size() < head + 4 + length) continue;
        closing = buffer.find("Connection: close\r\n") < head;
        return buffer.compare(9, 3, "200") == 0;
    }
}

struct Load {
    long requests = 0, failures = 0;
    double seconds = 0;
    double serviceCpu = -1, clientCpu = 0;  // seconds
    std::vector<double> latenciesUs;
};

// clients connections, each sending the paths in turn (starting at its own offset).
Load Run(int clients, const std::vector<std::string>& paths) {
    int port = Port();
    std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    std::atomic<long> total{0};
    std::vector<Load> loads(static_cast<size_t>(clients));
    double serviceCpu = ServiceCpuSeconds(), clientCpu = ClientCpuSeconds();
    auto start = Clock::now();
    auto end = start + std::chrono::duration<double>(kSeconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Load& load = loads[static_cast<size_t>(c)];
            load.latenciesUs.reserve(static_cast<size_t>(kMaxRequests / clients + 1));
            int fd = Connect(port);
            std::string buffer;
            for (size_t i = static_cast<size_t>(c) * 7919; Clock::now() < end; ++i) {
                if (total.fetch_add(1) >= kMaxRequests) break;
                if (fd < 0) fd = Connect(port);
                std::string request = "GET " + paths[i % paths.size()] + " HTTP/1.1\r\n" + host;
                auto sent = Clock::now();
                bool closing = false;
                bool ok = fd >= 0 && RoundTrip(fd, request, buffer, closing);
                double us = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
                if (!ok) {
                    ++load.failures;
                    if (fd >= 0) close(fd);
                    fd = -1;
                    continue;
                }
                ++load.requests;
                load.latenciesUs.push_back(us);
                if (closing) {
                    close(fd);
                    fd = -1;  // a new connection for the next request
                }
            }
            if (fd >= 0) close(fd);
        });
    for (auto& t : threads) t.join();
    Load all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    all.clientCpu = ClientCpuSeconds() - clientCpu;
    if (serviceCpu >= 0) all.serviceCpu = ServiceCpuSeconds() - serviceCpu;
    for (auto& l : loads) {
        all.requests += l.requests;
        all.failures += l.failures;
        all.latenciesUs.insert(all.latenciesUs.end(), l.latenciesUs.begin(), l.latenciesUs.end());
    }
    std::sort(all.latenciesUs.begin(), all.latenciesUs.end());
    return all;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
}

void Report(benchmark::State& state, const Load& load) {
    state.SetIterationTime(load.seconds);
    state.counters["requests_per_s"] = static_cast<double>(load.requests) / load.seconds;
    state.counters["p50_us"] = Percentile(load.latenciesUs, 0.50);
    state.counters["p99_us"] = Percentile(load.latenciesUs, 0.99);
    state.counters["requests"] = static_cast<double>(load.requests);
    state.counters["failures"] = static_cast<double>(load.failures);
    double requests = static_cast<double>(std::max(1L, load.requests));
    state.counters["client_cpu_us"] = load.clientCpu * 1e6 / requests;
    if (load.serviceCpu >= 0) state.counters["service_cpu_us"] = load.serviceCpu * 1e6 / requests;
}

std::vector<std::string> Paths(const char* variable, const std::string& before,
                               const std::string& after) {
    std::vector<std::string> paths;
    for (const auto& line : Lines(variable)) paths.push_back(before + line + after);
    return paths;
}

void BM_CodeKeepAlive(benchmark::State& state) {
    auto paths = Paths("ZELMORA_SERVE_CODES", "/v1/code/", "");
    if (Port() == 0 || paths.empty()) {
        state.SkipWithError("run through bench/serve_bench.sh");
        return;
    }
    for (auto _ : state) Report(state, Run(static_cast<int>(state.range(0)), paths));
}
BENCHMARK(BM_CodeKeepAlive)
    ->Arg(1)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AddressKeepAlive(benchmark::State& state) {
    auto paths = Paths("ZELMORA_SERVE_ADDRESSES", "/v1/address?format=text&q=", "");
    if (Port() == 0 || paths.empty()) {
        state.SkipWithError("run through bench/serve_bench.sh");
        return;
    }
    for (auto _ : state) Report(state, Run(static_cast<int>(state.range(0)), paths));
}
BENCHMARK(BM_AddressKeepAlive)
    ->Arg(1)
    ->Arg(2)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
