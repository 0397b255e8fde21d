// A dictionary rebuilt in the folder while the service runs (by this process or another):
// the next request is answered from the new one, and no answer mixes the two.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "service_fixture.h"
#include "support/run_command.h"

namespace zelmora::serve::test {
namespace {

using zelmora::test::BuildFixtureDictionaries;
using zelmora::test::KenAllLine;
using zelmora::test::RunProgram;

// The second edition renames the town of 100-0001 and adds a prefecture.
std::vector<std::string> SecondEdition() {
    return {
        KenAllLine("1000001", "東京都", "千代田区", "大手町", "ﾁﾖﾀﾞｸ", "ｵｵﾃﾏﾁ"),
        KenAllLine("1000005", "東京都", "千代田区", "丸の内", "ﾁﾖﾀﾞｸ", "ﾏﾙﾉｳﾁ"),
        KenAllLine("9000001", "沖縄県", "那覇市", "港町", "ﾅﾊｼ", "ﾐﾅﾄﾏﾁ"),
    };
}

const char kCode[] = "/v1/code/100?format=text";
const char kFirstCodes[] =
    "100-0001 東京都千代田区千代田\n100-0005 東京都千代田区丸の内\n"
    "100-0006 東京都千代田区有楽町\n";
const char kSecondCodes[] = "100-0001 東京都千代田区大手町\n100-0005 東京都千代田区丸の内\n";
// 沖縄県那覇市港町: only the second edition knows the prefecture and the town.
const char kAddress[] =
    "/v1/address?q=%E6%B2%96%E7%B8%84%E7%9C%8C%E9%82%A3%E8%A6%87%E5%B8%82%E6%B8%AF%E7%94%BA&"
    "format=text";

std::string Body(httplib::Client& client, const char* path) {
    auto res = client.Get(path);
    return res && res->status == 200 ? res->body : "error";
}

TEST(DictionaryReplacedWhileServing, IsAnsweredFromWithoutARestart) {
    zelmora::test::TempDir dir;
    BuildFixtureDictionaries(dir, KenAllLines());
    RunningService service(RunningService::Defaults(), dir.Path());
    auto client = service.Client();
    EXPECT_EQ(Body(client, kCode), kFirstCodes);
    EXPECT_EQ(Body(client, kAddress), "");

    BuildFixtureDictionaries(dir, SecondEdition());
    // The same keep-alive connection, and so the same worker, sees the new dictionary.
    EXPECT_EQ(Body(client, kCode), kSecondCodes);
    EXPECT_EQ(Body(client, kAddress), "900-0001");
}

// zelmora-cli build in another process: the request made right after it has finished is
// answered from the new dictionary, without waiting for the folder watch to count the change.
TEST(DictionaryReplacedWhileServing, ByAnotherProcessIsSeenByTheNextRequest) {
    zelmora::test::TempDir dir, first, second;
    BuildFixtureDictionaries(dir, KenAllLines());
    first.Write("KEN_ALL.CSV", zelmora::test::CsvFile(KenAllLines()));
    second.Write("KEN_ALL.CSV", zelmora::test::CsvFile(SecondEdition()));
    RunningService service(RunningService::Defaults(), dir.Path());
    auto client = service.Client();
    EXPECT_EQ(Body(client, kCode), kFirstCodes);
    for (int round = 0; round < 4; ++round) {
        bool toSecond = round % 2 == 0;
        auto built = RunProgram(
            "zelmora-cli",
            {"build", (toSecond ? second : first).File("KEN_ALL.CSV"), "--dir", dir.Path()});
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(Body(client, kCode), toSecond ? kSecondCodes : kFirstCodes) << "round " << round;
    }
}

TEST(DictionaryReplacedWhileServing, NeverGivesAnAnswerOfTwoDictionaries) {
    zelmora::test::TempDir dir;
    BuildFixtureDictionaries(dir, KenAllLines());
    RunningService service(RunningService::Defaults(), dir.Path());
    std::atomic<bool> done{false};
    std::atomic<int> answers{0};
    std::mutex lock;
    std::set<std::string> wrong;
    std::vector<std::thread> clients;
    for (int i = 0; i < 3; ++i)
        clients.emplace_back([&] {
            auto client = service.Client();
            while (!done) {
                std::string code = Body(client, kCode), address = Body(client, kAddress);
                bool first = code == kFirstCodes, second = code == kSecondCodes;
                if ((!first && !second) || (address != "" && address != "900-0001")) {
                    std::lock_guard<std::mutex> guard(lock);
                    wrong.insert(code + "|" + address);
                }
                ++answers;
            }
        });
    for (int round = 0; round < 6; ++round)
        BuildFixtureDictionaries(dir, round % 2 ? KenAllLines() : SecondEdition());
    done = true;
    for (auto& t : clients) t.join();
    EXPECT_GT(answers.load(), 0);
    EXPECT_TRUE(wrong.empty()) << *wrong.begin();
}

}  // namespace
}  // namespace zelmora::serve::test
