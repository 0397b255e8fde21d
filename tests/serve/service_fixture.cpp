/*
 * Backs the serve tests with a small fixed dictionary, a service running inside the test process,
 * and socket helpers that work on plain file descriptors. RunningService builds the dictionaries
 * into a temporary folder of its own unless a folder is given. It binds before it starts its
 * serving thread, and its destructor stops the service before joining that thread. Connect,
 * Exchange, StatusOf and ClosedWithin send and read raw bytes, for requests a normal HTTP client
 * would not produce.
 */
#include "service_fixture.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "text/encoding.h"

namespace zelmora::serve::test {

using zelmora::test::JigyosyoLine;
using zelmora::test::KenAllLine;

std::vector<std::string> KenAllLines() {
    return {
        KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                   "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
        KenAllLine("1000001", "東京都", "千代田区", "千代田", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ"),
        KenAllLine("1000005", "東京都", "千代田区", "丸の内", "ﾁﾖﾀﾞｸ", "ﾏﾙﾉｳﾁ"),
        KenAllLine("1000006", "東京都", "千代田区", "有楽町", "ﾁﾖﾀﾞｸ", "ﾕｳﾗｸﾁｮｳ"),
        KenAllLine("9960000", "山形県", "最上郡大蔵村", "丸の内", "ﾓｶﾞﾐｸﾞﾝｵｵｸﾗﾑﾗ", "ﾏﾙﾉｳﾁ"),
    };
}

std::vector<std::string> JigyosyoLines() {
    return {JigyosyoLine("1008111", "東京都", "千代田区", "千代田", "１－１", "宮内庁", "ｸﾅｲﾁﾖｳ")};
}

ServiceOptions RunningService::Defaults() {
    ServiceOptions options;
    // Port 0 lets the system pick a free port, and Bind reports which port it picked.
    options.listen.port = 0;
    options.copy.layout = text::J("〒 県 市 町");
    options.timeoutSeconds = 1;
    options.workers = 24;
    // Room for connections a test has closed but the service has not yet noticed.
    options.connectionsPerClient = 16;
    return options;
}

RunningService::RunningService(ServiceOptions options, const std::string& folder) {
    if (folder.empty()) {
        dir_ = std::make_unique<zelmora::test::TempDir>();
        zelmora::test::BuildFixtureDictionaries(*dir_, KenAllLines(), JigyosyoLines());
        folder_ = dir_->Path();
    } else {
        folder_ = folder;
    }
    options.folder = folder_;
    // Bind runs before the thread starts, so port_ already holds the real port when the
    // constructor returns, and a test can connect at once.
    service_ = std::make_unique<HttpService>(options);
    port_ = service_->Bind();
    serving_ = std::thread([this] { service_->Run(); });
}

RunningService::~RunningService() {
    // The service is told to stop before the thread running Run is joined.
    service_->Stop();
    serving_.join();
}

httplib::Client RunningService::Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(5, 0);
    return client;
}

int Connect(int port, int seconds) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{seconds, 0};
    // With a receive timeout, a recv in Exchange fails after the given seconds, so Exchange
    // returns "" instead of hanging on a silent server.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string Exchange(int fd, const std::string& request, bool headOnly) {
    // MSG_NOSIGNAL turns a send on a closed connection into an error return instead of SIGPIPE. A
    // partial send also counts as failure.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
        return "";
    std::string answer;
    char buffer[4096];
    for (;;) {
        size_t head = answer.find("\r\n\r\n");
        if (head != std::string::npos) {
            size_t at = answer.find("Content-Length: ");
            // The 16 skips the text "Content-Length: ", which is matched as written. A length is
            // used only if that header lies before the blank line. For example, head at 80 and
            // length 5 means the answer is complete at 89 bytes.
            size_t length =
                at < head && !headOnly ? std::strtoul(answer.c_str() + at + 16, nullptr, 10) : 0;
            if (answer.size() >= head + 4 + length) return answer;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the peer closed the connection, and a negative value means the timeout or
        // another error; in both cases the partial answer is dropped.
        if (n <= 0) return "";
        answer.append(buffer, static_cast<size_t>(n));
    }
}

int StatusOf(const std::string& answer) {
    // The prefix is nine characters, so atoi reads "404 Not Found" as 404.
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0) return 0;
    return std::atoi(answer.c_str() + 9);
}

bool ClosedWithin(int fd, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[256];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // The check polls in 100 ms steps until the deadline. Data that arrives is read and thrown
        // away, and the loop goes on waiting.
        if (poll(&p, 1, 100) > 0) {
            ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) return true;
            // Any error other than EAGAIN, for example a reset, counts as closed.
            if (n < 0 && errno != EAGAIN) return true;
        }
    }
    return false;
}

}  // namespace zelmora::serve::test
