// Pure rules: search folding, image recognition, stored names, dates, listen addresses, the
// failed-login counter and the news body convention.
#include <gtest/gtest.h>

#include <thread>

#include <vector>

#include "http/byte_range.h"
#include "cli/cli.h"
#include "store/idempotency_store.h"
#include "store/image_files.h"
#include "auth/login_throttle.h"
#include "http/multipart_form.h"
#include "routes/news_body.h"
#include "routes/request_fields.h"
#include "store/text_fold.h"

namespace zefa {
namespace {

using namespace std::string_literals;

// Calls the rule functions and small classes directly and compares their results with fixed
// inputs, mostly kept in tables of case and expected value. The login throttle and the idempotency
// store are the two with state over time. Both take the current time as an argument, so their
// tests jump minutes or hours ahead without waiting. In those two tests each step builds on the
// calls before it, so reordering lines changes what the later checks mean.
TEST(FoldForSearch, IgnoresCaseAndAccents)
{
    // Letters with no plain accent form are mapped too: Ł becomes l, and Œ becomes the single
    // letter o, so "Œuvre" gives "ouvre". The bytes CC 81 are a separate accent mark after its
    // letter and are dropped. Quotes and % are kept.
    const std::pair<std::string, std::string> cases[] = {
        {"Orquídeas", "orquideas"},
        {"ÑANDÚ Peña", "nandu pena"},
        {"Łódź Šárka Œuvre", "lodz sarka ouvre"},
        {"Exposicio\xCC\x81n", "exposicion"}, // e + combining acute accent
        {"'Hihimanu' \"Pink Lady\" 100%", "'hihimanu' \"pink lady\" 100%"},
        {"日本 \xFF", "日本 \xFF"}, // other scripts and stray bytes stay as they are
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(fold_for_search(input), expected) << input;
}

TEST(SniffImage, JudgesByLeadingBytes)
{
    // The s suffix keeps the zero bytes in the RIFF rows; a plain literal would end at the first
    // one. WEBP and WAVE share the RIFF start, so the type name after the four size bytes has to
    // decide. "\x89PNG" alone is only half of the eight-byte signature and is not enough.
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF\xD8\xFF\xE0rest"s, "image/jpeg"},
        {"\x89PNG\r\n\x1A\n...."s, "image/png"},
        {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
        {"GIF87a.."s, "image/gif"},
        {"GIF89a.."s, "image/gif"},
        {"<html><script>alert(1)</script>"s, ""},
        {"RIFF\x10\0\0\0WAVEfmt "s, ""},
        {"\x89PNG"s, ""},
        {""s, ""},
    };
    for (const auto &[bytes, mime] : cases) {
        const auto kind = sniff_image(bytes);
        // An unrecognised input gives no kind, which is compared as empty text; that is what the
        // rows with "" expect.
        EXPECT_EQ(kind ? std::string(kind->mime_type) : "", mime) << bytes;
    }
}

TEST(StoredNames, OnlyOurOwnShapeIsAccepted)
{
    const std::string hex(32, 'a');
    EXPECT_TRUE(is_stored_name(hex + ".jpg"));
    EXPECT_TRUE(is_stored_name("0123456789abcdef0123456789abcdef.webp"));
    // The "../" case is 3 + 29 = 32 characters before the extension, the right length, so only a
    // check of the characters can refuse it. The others break one rule each, such as capital
    // letters, 31 digits or something after the extension.
    for (const std::string &name : std::vector<std::string>{
             hex + ".php", hex + ".JPG", std::string(32, 'A') + ".jpg", hex.substr(1) + ".jpg",
             "../" + hex.substr(3) + ".jpg", hex + ".jpg/x", hex + ".jpg.png", std::string()}) {
        EXPECT_FALSE(is_stored_name(name)) << name;
    }
}

TEST(DateText, AcceptsRealDatesInTheClientLayout)
{
    // The time is optional, as are its seconds, and either a space or a T may precede it. 2024 is
    // a leap year, so February 29 exists; in 2023 it doesn't and is refused below.
    for (const char *good :
         {"2024-02-29", "2024-03-07 18:30:00", "2024-03-07T18:30", "1999-12-31 23:59:59"}) {
        EXPECT_TRUE(is_valid_date_text(good)) << good;
    }
    // Hours end at 23 and minutes at 59. Month and day need two digits, and nothing may follow the
    // date but a time.
    for (const char *bad : {"2023-02-29", "2024-13-01", "2024-3-7", "2024-03-07 24:00", "2024-03-07 12:60",
                            "07/03/2024", "2024-03-07x", ""}) {
        EXPECT_FALSE(is_valid_date_text(bad)) << bad;
    }
}

TEST(ListenAddress, ParsesHostAndPort)
{
    const auto plain = parse_listen("127.0.0.1:8443");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "127.0.0.1");
    EXPECT_EQ(plain->port, 8443);
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and the
    // host comes back without them. Port 0 is valid: it asks the system for a free port.
    const auto any = parse_listen("[::1]:0");
    ASSERT_TRUE(any);
    EXPECT_EQ(any->host, "::1");
    EXPECT_EQ(any->port, 0);
    // These lack a port, lack a host, name a service instead of a number, or fall outside 0 to
    // 65535.
    for (const char *bad : {"127.0.0.1", ":8443", "localhost:http", "localhost:70000", "localhost:-1"}) {
        EXPECT_FALSE(parse_listen(bad)) << bad;
    }
}

TEST(LoginThrottle, LocksAfterRepeatedFailuresAndForgetsLater)
{
    using std::chrono::minutes;
    // Three failures within ten minutes lock a key for fifteen.
    LoginThrottle throttle(LoginThrottle::Policy{3, minutes(10), minutes(15)});
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    throttle.record_failure("login:1.2.3.4", start);
    throttle.record_failure("login:1.2.3.4", start + minutes(1));
    EXPECT_FALSE(throttle.blocked_for("login:1.2.3.4", start + minutes(1)));
    throttle.record_failure("login:1.2.3.4", start + minutes(2));
    const auto wait = throttle.blocked_for("login:1.2.3.4", start + minutes(2));
    ASSERT_TRUE(wait);
    // The third failure, at minute 2, starts the lock, so asking at that same moment finds all
    // fifteen minutes left.
    EXPECT_EQ(*wait, minutes(15));
    EXPECT_FALSE(throttle.blocked_for("login:5.6.7.8", start + minutes(2)))
        << "other addresses are not affected";
    // The lock ends at 2 + 15 = 17, and minute 17 itself is already free.
    EXPECT_FALSE(throttle.blocked_for("login:1.2.3.4", start + minutes(17)));

    // Failures spread wider than the window never add up to a lockout.
    for (int i = 0; i < 6; ++i)
        throttle.record_failure("login:9.9.9.9", start + minutes(11 * i));
    // The six failures fall at minutes 0, 11, 22 and so on to 55. Neighbours are 11 minutes apart,
    // more than the window of 10, so no two count together.
    EXPECT_FALSE(throttle.blocked_for("login:9.9.9.9", start + minutes(55)));

    // A success clears the count.
    throttle.record_failure("login:7.7.7.7", start);
    throttle.record_failure("login:7.7.7.7", start);
    throttle.record_success("login:7.7.7.7");
    throttle.record_failure("login:7.7.7.7", start);
    // Three failures were recorded in all, enough to lock, but the success in between left only
    // the last one counted.
    EXPECT_FALSE(throttle.blocked_for("login:7.7.7.7", start));

    // An attempt counted up front and then forgiven (it succeeded) leaves the others counted.
    for (int i = 0; i < 3; ++i)
        throttle.record_failure("login:6.6.6.6", start);
    ASSERT_TRUE(throttle.blocked_for("login:6.6.6.6", start));
    // Takes back one failure, not all: the count goes from 3 to 2 and the lock lifts, then a
    // single new failure brings it back to 3 and locks again.
    throttle.forgive("login:6.6.6.6");
    EXPECT_FALSE(throttle.blocked_for("login:6.6.6.6", start));
    throttle.record_failure("login:6.6.6.6", start);
    EXPECT_TRUE(throttle.blocked_for("login:6.6.6.6", start));
}

TEST(ByteRange, ServesAtMostOneRange)
{
    using Kind = ByteRange::Kind;
    struct Case
    {
        std::string header;
        Kind kind;
        std::uint64_t offset;
        std::uint64_t length;
    };
    // The content is 1000 bytes long and both ends of a range are included, so 0-9 is 10 bytes and
    // "10-" is 990. "-100" means the last 100 bytes, from 1000 - 100 = 900. Ends past the content
    // are clipped, so 990-5000 gives 10 bytes. Several ranges or an unreadable header give the
    // whole content, while a start at 1000, one past the last byte, can't be satisfied.
    const Case cases[] = {
        {"", Kind::Whole, 0, 1000},
        {"bytes=0-9", Kind::Slice, 0, 10},
        {"BYTES=10-", Kind::Slice, 10, 990},
        {"bytes=-100", Kind::Slice, 900, 100},
        {"bytes=-5000", Kind::Slice, 0, 1000},
        {"bytes=990-5000", Kind::Slice, 990, 10},
        {"bytes=0-,0-,0-", Kind::Whole, 0, 1000},
        {"bytes=0-1,5-6", Kind::Whole, 0, 1000},
        {"bytes=9-2", Kind::Whole, 0, 1000},
        {"bytes=a-b", Kind::Whole, 0, 1000},
        {"items=0-9", Kind::Whole, 0, 1000},
        {"bytes=1000-", Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", Kind::Unsatisfiable, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        const ByteRange range = ByteRange::from_header(c.header, 1000);
        EXPECT_EQ(range.kind, c.kind);
        EXPECT_EQ(range.offset, c.offset);
        EXPECT_EQ(range.length, c.length);
    }
}

TEST(MultipartForm, ReadsNamedPartsAndRefusesBrokenBodies)
{
    // The photo's content includes a line break and "--b", the start of the boundary "--b0", so
    // the parser must match the whole boundary before it ends a part.
    const std::string body = "--b0\r\nContent-Disposition: form-data; name=\"orquidea_id\"\r\n\r\n12\r\n"
                             "--b0\r\nContent-Disposition: form-data; name=\"foto\"; filename=\"a.png\"\r\n"
                             "Content-Type: image/png\r\n\r\n\x89PNG\r\n--b\r\n--b0--\r\n";
    const auto form = MultipartForm::parse("multipart/form-data; boundary=\"b0\"", body);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->get("orquidea_id").content, "12");
    EXPECT_EQ(form->get("foto").filename, "a.png");
    EXPECT_EQ(form->get("foto").content, "\x89PNG\r\n--b") << "a near-boundary inside the content stays";
    EXPECT_FALSE(form->has("otro"));
    EXPECT_FALSE(MultipartForm::parse("application/json", body));
    EXPECT_FALSE(MultipartForm::parse("multipart/form-data", body)) << "no boundary";
    // The closing boundary with its line breaks takes 10 bytes; cutting 12 removes it and a little
    // content. Such a body is refused, not returned with a shortened photo.
    EXPECT_FALSE(MultipartForm::parse("multipart/form-data; boundary=b0", body.substr(0, body.size() - 12)));
}

TEST(IdempotencyStore, RepeatsTheFirstAnswerAndHoldsDuplicatesUntilItIsKnown)
{
    IdempotencyStore store(
        IdempotencyStore::Policy{std::chrono::hours(24), 2, 1024, std::chrono::seconds(10)});
    const auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    ASSERT_EQ(store.claim("k1", "body-a", now).outcome, IdempotencyStore::Outcome::Fresh);

    std::optional<IdempotencyStore::Claim> duplicate;
    // This claim finds k1 still running and blocks until complete() is called. Should the thread
    // start late, it finds the finished answer and the outcome is the same. The result is read
    // only after join(), so the two threads never touch it together.
    std::thread waiter([&] { duplicate = store.claim("k1", "body-a", now); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    store.complete("k1", {200, "application/json", R"({"id":7})"}, now);
    waiter.join();
    ASSERT_EQ(duplicate->outcome, IdempotencyStore::Outcome::Replay) << "the duplicate waited for the first";
    EXPECT_EQ(duplicate->answer->body, R"({"id":7})");
    // The same key with another body is a different request, so it doesn't get the stored answer.
    EXPECT_EQ(store.claim("k1", "body-b", now).outcome, IdempotencyStore::Outcome::Mismatch);

    // Answers that may change when tried again are not kept.
    ASSERT_EQ(store.claim("k2", "x", now).outcome, IdempotencyStore::Outcome::Fresh);
    store.complete("k2", {503, "application/json", "{}"}, now);
    EXPECT_EQ(store.claim("k2", "x", now).outcome, IdempotencyStore::Outcome::Fresh);
    // Gives up the claim just made, so k2 takes none of the two places that the next steps fill.
    store.abandon("k2");

    // Bounded: the oldest finished answer makes room; keys still running are never dropped.
    ASSERT_EQ(store.claim("k3", "x", now).outcome, IdempotencyStore::Outcome::Fresh);
    ASSERT_EQ(store.claim("k4", "x", now).outcome, IdempotencyStore::Outcome::Fresh);
    // The store holds two keys. k4 pushed out the finished k1, leaving k3 and k4, both still
    // running, so there is nothing to drop and k1 is turned away.
    EXPECT_EQ(store.claim("k1", "body-a", now).outcome, IdempotencyStore::Outcome::Full);
    store.complete("k3", {200, "application/json", "{}"}, now);
    // With both answers stored, a claim on k3 would now be a replay; it is fresh below only
    // because 25 hours exceed the 24 that answers are kept.
    store.complete("k4", {200, "application/json", "{}"}, now);
    // A day later every key is forgotten.
    EXPECT_EQ(store.claim("k3", "x", now + std::chrono::hours(25)).outcome, IdempotencyStore::Outcome::Fresh);
}

TEST(NewsBody, FollowsTheAuthorImageParagraphBlocks)
{
    // Text is escaped, yet the line break inside "Uno\ndos" becomes a real <br>, so the escaping
    // has to come before the break is inserted. Blocks are joined by newlines, with none after the
    // last.
    EXPECT_EQ(
        build_news_body("Ana & Luis", "https://h/uploads/a.jpg?x=1&y='2'", {"Uno\ndos", "<b>tres</b>"}),
        "<p><em>Por Ana &amp; Luis</em></p>\n"
        "<p><img src=\"https://h/uploads/a.jpg?x=1&amp;y=&#39;2&#39;\" alt=\"Imagen de noticia\" /></p>\n"
        "<p>Uno<br>dos</p>\n"
        "<p>&lt;b&gt;tres&lt;/b&gt;</p>");
    // An empty author or image leaves out its whole block, with no empty paragraph or stray
    // newline.
    EXPECT_EQ(build_news_body("", "", {"Solo"}), "<p>Solo</p>");
    // An & is escaped even when it already begins an entity, so escaping text twice changes it.
    EXPECT_EQ(escape_html("&lt;\"'"), "&amp;lt;&quot;&#39;");
}

} // namespace
} // namespace zefa
