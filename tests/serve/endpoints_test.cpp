// Every endpoint of the running service on a small dictionary: the rows and fields of
// --format json, the text and tsv forms, and the errors of bad input.

#include <gtest/gtest.h>

#include "service_fixture.h"

namespace zelmora::serve::test {
namespace {

// Runs the service for each test and sends its GET requests through the service's client.
class Endpoints : public ::testing::Test {
  protected:
    struct Answer {
        int status = 0;
        std::string body, contentType;
    };
    Answer Get(const std::string& path) {
        auto client = service_.Client();
        auto res = client.Get(path.c_str());
        // A failed request gives status 0 and empty strings, which the status checks then report.
        if (!res) return {};
        return {res->status, res->body, res->get_header_value("Content-Type")};
    }
    RunningService service_;
};

// Paths carry percent-encoded UTF-8 for Japanese query values and layouts; layout tokens are
// separated by single blanks, encoded as %20.
TEST_F(Endpoints, AnswerEachEndpointInEachFormat) {
    struct Case {
        const char* path;
        const char* body;
        const char* contentType;
    };
    // JSON rows carry every field, text gives one line per entry with the code, the joined address
    // and any business name, and tsv gives the row's fields in order with empty ones kept; a
    // prefix with no entries is a count of zero, not an error.
    const Case cases[] = {
        {"/v1/code/100-0001",
         R"({"count":1,"rows":[{"kind":"general","number":1,"code":"100-0001","prefecture":"東京都",)"
         R"("city":"千代田区","town":"千代田","business_name":"","city_reading":"ﾁﾖﾀﾞｸ",)"
         R"("town_reading":"ﾁﾖﾀﾞ","business_reading":""}]})",
         "application/json; charset=utf-8"},
        // A prefix finds general entries first, then business ones; no hyphen needed.
        {"/v1/code/100?format=text",
         "100-0001 東京都千代田区千代田\n100-0005 東京都千代田区丸の内\n"
         "100-0006 東京都千代田区有楽町\n100-8111 東京都千代田区千代田１－１ 宮内庁\n",
         "text/plain; charset=utf-8"},
        {"/v1/code/1000005?format=tsv",
         "0000001\t100-0005\t東京都\t千代田区\t丸の内\t\tﾁﾖﾀﾞｸ\tﾏﾙﾉｳﾁ\n",
         "text/tab-separated-values; charset=utf-8"},
        {"/v1/code/999", R"({"count":0,"rows":[]})", "application/json; charset=utf-8"},
        {"/v1/address?q=%E6%9D%B1%E4%BA%AC%E9%83%BD%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%E6%9C%89%"
         "E6%A5%BD%E7%94%BA1-1&format=text",  // 東京都千代田区有楽町1-1
         "100-0006", "text/plain; charset=utf-8"},
        {"/v1/search?town=%E4%B8%B8%E3%81%AE%E5%86%85&format=text",  // 丸の内
         "100-0005 東京都千代田区丸の内\n996-0000 山形県最上郡大蔵村丸の内\n",
         "text/plain; charset=utf-8"},
        {"/v1/search?reading=%EF%BE%95%EF%BD%B3%EF%BE%97%EF%BD%B8&format=text",  // ﾕｳﾗｸ
         "100-0006 東京都千代田区有楽町\n", "text/plain; charset=utf-8"},
        {"/v1/copy/100-0001?format=text&layout=%E3%80%92%20%E7%9C%8C%20%E5%B8%82%20%E7%94%BA",
         "100-0001東京都千代田区千代田", "text/plain; charset=utf-8"},
        // No layout: the stored one (here 〒 県 市 町); several entries answer "*".
        {"/v1/copy/1000006", R"({"found":"one","text":"100-0006東京都千代田区有楽町"})",
         "application/json; charset=utf-8"},
        {"/v1/copy/100?format=text", "*", "text/plain; charset=utf-8"},
        // The business name and its reading, and a TAB between fields.
        {"/v1/copy/100-8111?format=text&layout=%E4%BA%8B%20%3CTAB%3E%20(%E4%BA%8B)",
         "宮内庁\tｸﾅｲﾁﾖｳ", "text/plain; charset=utf-8"},
    };
    // Each case must answer 200 with exactly this body and content type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Answer a = Get(c.path);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, c.body);
        EXPECT_EQ(a.contentType, c.contentType);
    }
}

// explain=1 adds the reason for the match; with two codes found, code is "*" and codes lists both.
TEST_F(Endpoints, AddressAnswersItsCodeWithTheMatchesAndWhyWhenAsked) {
    // 東京都千代田区千代田1-1: the town and the business at its block.
    Answer a = Get(
        "/v1/"
        "address?q=%E6%9D%B1%E4%BA%AC%E9%83%BD%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%E5%8D%83%E4%BB%"
        "A3%E7%94%B01-1&explain=1");
    ASSERT_EQ(a.status, 200);
    EXPECT_NE(a.body.find(R"("address":"東京都千代田区千代田1-1","code":"*",)"
                          R"("codes":["100-0001","100-8111"])"),
              std::string::npos)
        << a.body;
    EXPECT_NE(a.body.find(R"("why":"town name")"), std::string::npos) << a.body;
    // Nothing found is an empty code, not an error: the caller asked for a list.
    Answer none = Get("/v1/address?q=%E7%81%AB%E6%98%9F&format=text");  // 火星
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "");
}

// Every refusal, whether for prefix length, format, encoding, control characters, the choice of
// parameters, layout tokens, a missing code or an unknown path, answers a JSON body holding only
// the status and the message.
TEST_F(Endpoints, BadInputIsAnsweredWithAStatusAndAMessage) {
    struct Case {
        const char* path;
        int status;
        const char* message;
    };
    // A code prefix takes 3 to 7 digits with an optional hyphen, so two digits, eight digits and
    // letters are all refused.
    const Case cases[] = {
        {"/v1/code/12", 400, "'12' is not a postal code prefix (3 to 7 digits)"},
        {"/v1/code/10000011", 400, "'10000011' is not a postal code prefix (3 to 7 digits)"},
        {"/v1/code/100-abc", 400, "'100-abc' is not a postal code prefix (3 to 7 digits)"},
        {"/v1/code/100?format=xml", 400, "format takes json, text or tsv, not 'xml'"},
        {"/v1/address", 400, "q is empty"},
        {"/v1/address?q=%FF%FE", 400, "q is not UTF-8 text that Shift_JIS can hold"},
        {"/v1/address?q=%F0%9F%98%80", 400, "q is not UTF-8 text that Shift_JIS can hold"},
        {"/v1/address?q=a%0Ab", 400, "q holds a control character"},
        {"/v1/search", 400, "give town=TEXT or reading=TEXT (one of them)"},
        {"/v1/search?town=a&reading=b", 400, "give town=TEXT or reading=TEXT (one of them)"},
        {"/v1/copy/100-0001?layout=%E3%80%92%20X", 400,
         "layout: unknown token 'X'; use 〒 県 市 (市) 町 (町) 事 (事) <TAB>, separated by single "
         "blanks"},
        // Only the single answer of a copy is "not found".
        {"/v1/copy/999-9999", 404, "no entry for the postal code 999-9999"},
        {"/v2/code/100", 404,
         "no such endpoint: use /v1/code/CODE, /v1/address?q=ADDRESS, /v1/search?town=TEXT or "
         "?reading=TEXT, /v1/copy/CODE?layout=TOKENS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Answer a = Get(c.path);
        EXPECT_EQ(a.status, c.status);
        // The body is compared whole, so an extra field or a different field order fails.
        EXPECT_EQ(a.body, "{\"status\":" + std::to_string(c.status) + ",\"message\":\"" +
                              c.message + "\"}");
        EXPECT_EQ(a.contentType, "application/json; charset=utf-8");
    }
}

TEST_F(Endpoints, TooLongQueryTextIsRefused) {
    // 513 bytes is one over the 512-byte limit named in the message.
    std::string q(513, 'a');
    Answer a = Get("/v1/address?q=" + q);
    EXPECT_EQ(a.status, 400);
    EXPECT_NE(a.body.find("q is longer than 512 bytes"), std::string::npos);
}

// A folder with no Address.DAT still lets the service start, and each endpoint then answers 503
// with the folder named in the message.
TEST(EndpointsWithoutDictionary, AnswerServiceUnavailable) {
    zelmora::test::TempDir empty;
    RunningService service(RunningService::Defaults(), empty.Path());
    auto client = service.Client();
    for (const char* path :
         {"/v1/code/100", "/v1/address?q=x", "/v1/search?town=x", "/v1/copy/100-0001"}) {
        SCOPED_TRACE(path);
        auto res = client.Get(path);
        // A missing response means the service is not answering at all, so the later checks stop.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503);
        EXPECT_NE(res->body.find("no general dictionary (Address.DAT) in " + empty.Path()),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace zelmora::serve::test
