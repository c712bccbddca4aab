// Pure rules: search folding, image recognition, stored names, dates, listen addresses, the
// failed-login counter and the news body convention.
#include <gtest/gtest.h>

#include <vector>

#include "cli.h"
#include "image_files.h"
#include "login_throttle.h"
#include "news_body.h"
#include "request_fields.h"
#include "text_fold.h"

namespace zefa {
namespace {

using namespace std::string_literals;

TEST(FoldForSearch, IgnoresCaseAndAccents)
{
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
        EXPECT_EQ(kind ? std::string(kind->mime_type) : "", mime) << bytes;
    }
}

TEST(StoredNames, OnlyOurOwnShapeIsAccepted)
{
    const std::string hex(32, 'a');
    EXPECT_TRUE(is_stored_name(hex + ".jpg"));
    EXPECT_TRUE(is_stored_name("0123456789abcdef0123456789abcdef.webp"));
    for (const std::string &name : std::vector<std::string>{
             hex + ".php", hex + ".JPG", std::string(32, 'A') + ".jpg", hex.substr(1) + ".jpg",
             "../" + hex.substr(3) + ".jpg", hex + ".jpg/x", hex + ".jpg.png", std::string()}) {
        EXPECT_FALSE(is_stored_name(name)) << name;
    }
}

TEST(DateText, AcceptsRealDatesInTheClientLayout)
{
    for (const char *good :
         {"2024-02-29", "2024-03-07 18:30:00", "2024-03-07T18:30", "1999-12-31 23:59:59"}) {
        EXPECT_TRUE(is_valid_date_text(good)) << good;
    }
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
    const auto any = parse_listen("[::1]:0");
    ASSERT_TRUE(any);
    EXPECT_EQ(any->host, "::1");
    EXPECT_EQ(any->port, 0);
    for (const char *bad : {"127.0.0.1", ":8443", "localhost:http", "localhost:70000", "localhost:-1"}) {
        EXPECT_FALSE(parse_listen(bad)) << bad;
    }
}

TEST(LoginThrottle, LocksAfterRepeatedFailuresAndForgetsLater)
{
    using std::chrono::minutes;
    LoginThrottle throttle(LoginThrottle::Policy{3, minutes(10), minutes(15)});
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    throttle.record_failure("login:1.2.3.4", start);
    throttle.record_failure("login:1.2.3.4", start + minutes(1));
    EXPECT_FALSE(throttle.blocked_for("login:1.2.3.4", start + minutes(1)));
    throttle.record_failure("login:1.2.3.4", start + minutes(2));
    const auto wait = throttle.blocked_for("login:1.2.3.4", start + minutes(2));
    ASSERT_TRUE(wait);
    EXPECT_EQ(*wait, minutes(15));
    EXPECT_FALSE(throttle.blocked_for("login:5.6.7.8", start + minutes(2)))
        << "other addresses are not affected";
    EXPECT_FALSE(throttle.blocked_for("login:1.2.3.4", start + minutes(17)));

    // Failures spread wider than the window never add up to a lockout.
    for (int i = 0; i < 6; ++i)
        throttle.record_failure("login:9.9.9.9", start + minutes(11 * i));
    EXPECT_FALSE(throttle.blocked_for("login:9.9.9.9", start + minutes(55)));

    // A success clears the count.
    throttle.record_failure("login:7.7.7.7", start);
    throttle.record_failure("login:7.7.7.7", start);
    throttle.record_success("login:7.7.7.7");
    throttle.record_failure("login:7.7.7.7", start);
    EXPECT_FALSE(throttle.blocked_for("login:7.7.7.7", start));
}

TEST(NewsBody, FollowsTheAuthorImageParagraphBlocks)
{
    EXPECT_EQ(
        build_news_body("Ana & Luis", "https://h/uploads/a.jpg?x=1&y='2'", {"Uno\ndos", "<b>tres</b>"}),
        "<p><em>Por Ana &amp; Luis</em></p>\n"
        "<p><img src=\"https://h/uploads/a.jpg?x=1&amp;y=&#39;2&#39;\" alt=\"Imagen de noticia\" /></p>\n"
        "<p>Uno<br>dos</p>\n"
        "<p>&lt;b&gt;tres&lt;/b&gt;</p>");
    EXPECT_EQ(build_news_body("", "", {"Solo"}), "<p>Solo</p>");
    EXPECT_EQ(escape_html("&lt;\"'"), "&amp;lt;&quot;&#39;");
}

} // namespace
} // namespace zefa
