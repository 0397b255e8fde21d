// Round trips to a running window through both external channels. The window is started
// by bench/control_bench.sh on the real dictionaries, which passes its socket in
// ZELMORA_CONTROL_SOCKET (and its registry folder in XDG_CONFIG_HOME).
// Figures: the socket's poke-to-answer median and 99th percentile over 1,000 requests of
// one client, requests per second with 8 clients, and the registry channel's latency.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "control/client.h"
#include "control/conversation.h"
#include "control/socket_server.h"
#include "text/encoding.h"

using namespace zelmora;
using namespace zelmora::control;

namespace {

// Returns null when ZELMORA_CONTROL_SOCKET is unset, and each socket benchmark then skips instead
// of connecting.
const char* SocketPath() {
    return std::getenv("ZELMORA_CONTROL_SOCKET");
}

// The poke body for kItem is a code and a text joined by '|', built once per benchmark and sent
// unchanged on every iteration.
SjisString PokeData() {
    return ItemBody(kItem, "100-0001|" + text::J("〒 県 市 町"));
}

// An open conversation with its advise link on: a poke is answered by K and V.
bool OpenConversation(SocketClient& client) {
    // Both receives share one deadline, so the whole handshake has 5 seconds, not 5 seconds per
    // reply.
    Frame frame;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    return client.Connect(SocketPath()) && client.Send(FrameKind::Open, kTopic) &&
           client.Receive(frame, deadline) && client.Send(FrameKind::Advise, kItem) &&
           client.Receive(frame, deadline);
}

// A poke is answered by two frames, the acknowledgement and then the value. The round trip counts
// as good only if both arrive within 5 seconds together and the acknowledgement's body is "1".
bool PokeAndAnswer(SocketClient& client, const SjisString& data) {
    Frame ack, value;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    return client.Send(FrameKind::Poke, data) && client.Receive(ack, deadline) &&
           client.Receive(value, deadline) && ack.body == "1";
}

// Sorts in place, then picks by index: with 1,000 samples the median is element 500 and p99 is
// element 990. The clamp keeps small counts in range, so 50 samples give element 49. If the first
// poke failed, no samples exist and no counters are set.
void Percentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// One client keeps one conversation open for all 1,000 pokes, so only the poke and its two replies
// are timed.
void BM_SocketPokeRoundTrip(benchmark::State& state) {
    SocketClient client;
    if (!SocketPath() || !OpenConversation(client)) {
        state.SkipWithError("no window: run bench/control_bench.sh");
        return;
    }
    SjisString data = PokeData();
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = Clock::now();
        // Breaking here leaves only the answered pokes in the percentiles.
        if (!PokeAndAnswer(client, data)) {
            state.SkipWithError("no answer");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Percentiles(state, micros);
}
BENCHMARK(BM_SocketPokeRoundTrip)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Each of the 8 threads runs this whole function with its own client, so the window serves 8
// conversations at once. UseRealTime rates items over wall time, since time spent waiting on the
// window shows as little CPU.
void BM_SocketEightClients(benchmark::State& state) {
    SocketClient client;
    if (!SocketPath() || !OpenConversation(client)) {
        state.SkipWithError("no window: run bench/control_bench.sh");
        return;
    }
    SjisString data = PokeData();
    for (auto _ : state)
        if (!PokeAndAnswer(client, data)) {
            state.SkipWithError("no answer");
            break;
        }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SocketEightClients)
    ->Threads(8)
    ->Iterations(250)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The socket layer alone: a server of this process whose window answers at once, so the
// figure above minus this one is the window's own search and grid.
void BM_SocketLayerOnly(benchmark::State& state) {
    // Every call returns at once with fixed results, so the window side of a poke costs next to
    // nothing.
    class Instant : public PostalAnswerer {
        int Search(const SjisString&) override { return 1; }
        SjisString Layout() const override { return {}; }
        void ShowLayout(const SjisString&) override {}
        SjisString CopyText() override { return text::J("100-0001東京都千代田区千代田"); }
        void Alert() override {}
    } window;
    // The process id in the path keeps runs in parallel from sharing one socket.
    std::string path = "/tmp/zelmora-bench-" + std::to_string(getpid()) + ".dde";
    SocketServer server(path, [&](std::string_view data) { return AnswerPoke(window, data); });
    if (server.Listen() != ListenStatus::Listening) {
        state.SkipWithError(server.Error().c_str());
        return;
    }
    std::atomic<bool> done{false};
    // Poll waits at most 10 ms and Process is called either way, so the loop sees done within
    // about 10 ms.
    std::thread serving([&] {
        while (!done) {
            pollfd watch{server.Fd(), POLLIN, 0};
            poll(&watch, 1, 10);
            server.Process();
        }
    });
    SocketClient client;
    Frame frame;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    // The handshake result is only checked inside the loop. Returning early here would destroy the
    // serving thread while it is still joinable, so the code still reaches done and join below.
    bool open = client.Connect(path) && client.Send(FrameKind::Open, kTopic) &&
                client.Receive(frame, deadline) && client.Send(FrameKind::Advise, kItem) &&
                client.Receive(frame, deadline);
    SjisString data = PokeData();
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!open || !PokeAndAnswer(client, data)) {
            state.SkipWithError("no answer");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Percentiles(state, micros);
    // Set before join so the serving loop ends after its current poll.
    done = true;
    serving.join();
}
BENCHMARK(BM_SocketLayerOnly)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The registry channel needs no socket. Each ask must come back Answered with exactly one match,
// or the run stops with the script hint.
void BM_RegistryRoundTrip(benchmark::State& state) {
    settings::TReg reg;
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = Clock::now();
        AskResult result =
            AskByRegistry(reg, "100-0001", text::J("〒 県 市 町"), std::chrono::seconds(5));
        if (result.status != AskResult::Status::Answered || result.found != Found::One) {
            state.SkipWithError("no answer: run bench/control_bench.sh");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Percentiles(state, micros);
}
BENCHMARK(BM_RegistryRoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
