// List answers go out gzip-coded to a client that accepts it: the coded body must inflate to
// exactly the plain one, from the database and from memory, and after every kind of write; the
// choice must follow Accept-Encoding as HTTP defines it; every other answer stays as it was.
#include <gtest/gtest.h>

#include <zlib.h>

#include "http/content_coding.h"
#include "store/db.h"
#include "store/list_cache.h"
#include "server_fixture.h"

namespace zefa::test {
namespace {

/// The text a gzip member holds; fails the test on anything but one complete member.
std::string gunzip(const std::string &coded)
{
    // The zeroed fields make zlib use its own memory functions and start without input.
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept only the gzip wrapper, so a raw or
    // zlib-wrapped stream fails here.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(coded.data()));
    stream.avail_in = static_cast<uInt>(coded.size());
    std::string text;
    std::array<char, 64 * 1024> chunk{};
    int result = Z_OK;
    // inflate returns Z_OK as long as it makes progress. Input that stops too soon ends the loop
    // with Z_BUF_ERROR and damaged input with Z_DATA_ERROR, so the loop cannot run forever.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room left over, so the difference is what this round produced. The last
        // round, which returns Z_STREAM_END, is appended too.
        text.append(chunk.data(), chunk.size() - stream.avail_out);
    }
    // zlib reports the end only after the checksum and length in the gzip trailer have matched the
    // text.
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0U) << "bytes after the gzip member";
    inflateEnd(&stream);
    return text;
}

// The header sent by the tests below whenever they ask for a coded answer.
const HeaderList kQtAccepts{{"Accept-Encoding", "gzip, deflate"}};

TEST(AcceptEncoding, GzipIsChosenAsTheFieldAllows)
{
    // Each field value stands with whether gzip must be chosen for it. A malformed gzip entry
    // counts as no offer of gzip, not as an offer with full weight.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"gzip, deflate", true}, // what Qt sends
        {"gzip", true},
        {"GZIP", true},
        {"x-gzip", true},
        {"deflate, br", false},
        {"", false},
        {" , ,", false},
        {"identity", false},
        {"*", true},
        {"*;q=0", false},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"gzip;Q=0.001", true},
        {"gzip;q=1.0", true},
        {"gzip ; q = 0.5", true},
        {"gzip;q=0, *", false}, // named refusal beats the wildcard
        {"*;q=0, gzip", true},
        {"br;q=1, *;q=0.2", true},
        {"gzip;q=0.5, identity;q=0.8", false}, // identity preferred
        {"gzip;q=0.8, identity;q=0.5", true},
        {"gzip;q=0.5, identity;q=0.5", true}, // a tie goes to the smaller answer
        {"gzip;q=0.5, *;q=0.9", false}, // identity not named: its weight is the wildcard's
        {"*;q=0.9, gzip;q=0.5", false},
        {"identity;q=0.9, *;q=1", true},
        {"gzip;q=2", false},     // weights stop at 1
        {"gzip;q=1.5", false},
        {"gzip;q=0.5555", false}, // three decimals at most
        {"gzip;q=", false},
        {"gzip;q=abc", false},
        {"gzip;level=9", false}, // only a weight may follow a coding
        {"gzipped", false},
        {"gz ip", false},
        {"identity, gzip;q=bad, *;q=0", false},
        {"deflate,gzip", true},
    };
    for (const auto &[field, coded] : cases)
        EXPECT_EQ(accepts_gzip(field), coded) << '"' << field << '"';

    HeaderFields none;
    EXPECT_FALSE(accepts_gzip(none)) << "no field: identity";
    // Field names match in any case, and the values are weighed together: gzip at 0.3 loses to
    // identity at 0.5. Reading only the first field would wrongly choose gzip.
    HeaderFields split;
    split.add("Accept-Encoding", "gzip;q=0.3");
    split.add("accept-encoding", "identity;q=0.5");
    EXPECT_FALSE(accepts_gzip(split)) << "several fields are one list";
    split.add("ACCEPT-ENCODING", "x-gzip;q=1"); // a later duplicate does not override
    EXPECT_FALSE(accepts_gzip(split));
}

TEST(GzipCopy, InflatesToTheTextAndSkipsWhatDoesNotPay)
{
    // Five hundred similar entries, with letters outside ASCII, make a text like a real list that
    // shrinks well.
    std::string json = "{\"items\":[";
    for (int i = 0; i < 500; ++i)
        json += "{\"id\":" + std::to_string(i) + ",\"genero\":\"Cattleya «Señora»\"},";
    // The last entry left a comma behind; it becomes the closing bracket, so the text is valid
    // JSON.
    json.back() = ']';
    json += '}';
    const auto coded = gzip_copy(json);
    ASSERT_TRUE(coded);
    EXPECT_LT(coded->size(), json.size() / 4);
    EXPECT_EQ(gunzip(*coded), json);

    // One repeated letter shrinks very well, so only the length can decide here: one byte below
    // the limit is refused and the limit itself is accepted.
    EXPECT_FALSE(gzip_copy(std::string(kMinGzipBytes - 1, 'a'))) << "too short to pay";
    EXPECT_TRUE(gzip_copy(std::string(kMinGzipBytes, 'a')));
    // Random bytes do not shrink: the plain text goes.
    std::string noise(4096, '\0');
    // A fixed start value gives the same noise in every run, so the result cannot change by
    // chance.
    unsigned state = 15;
    for (char &c : noise) {
        // Unsigned arithmetic wraps around at 32 bits, which the generator relies on; with a
        // signed type the overflow would be undefined.
        state = state * 1103515245U + 12345U;
        // The low bits of such a generator repeat after few steps, so the byte is taken from bits
        // 23 to 30.
        c = static_cast<char>(state >> 23);
    }
    EXPECT_FALSE(gzip_copy(noise));
    // A long text is deflated in pieces at once, joined into one member with one checksum;
    // repeats that cross the cut between two pieces still come back whole.
    std::string long_json = "{\"items\":[";
    // Multiplying by 7919 and reducing modulo the prime 100003 scatters the numbers without
    // repeating any in this range: 0, 7919, 15838 and so on. An entry takes about 45 bytes, so the
    // loop ends near i = 38000 and the product stays well within an int.
    for (int i = 0; long_json.size() < 1'700'000; ++i)
        long_json += "{\"id\":" + std::to_string(i * 7919 % 100'003) + ",\"genero\":\"Cattleya «Señora»\"},";
    long_json.back() = ']';
    long_json += '}';
    const auto long_coded = gzip_copy(long_json);
    ASSERT_TRUE(long_coded);
    EXPECT_LT(long_coded->size(), long_json.size() / 4);
    // A piece lost, doubled or joined in the wrong order would change the text, and a wrong
    // combined checksum would already fail inside gunzip.
    EXPECT_EQ(gunzip(*long_coded), long_json);
    // Ten megabytes that shrink a thousandfold look like a decompression bomb to Qt: plain.
    EXPECT_FALSE(gzip_copy(std::string(std::size_t{10} * 1024 * 1024, ' ')));
    // Six megabytes of spaces shrink just as strongly and are still coded, so the refusal above
    // depends on the size as well as on the ratio.
    EXPECT_TRUE(gzip_copy(std::string(std::size_t{6} * 1024 * 1024, ' ')));
}

TEST(ListCache, KeepsTheCodedFormBesideThePlainOneAndDropsBoth)
{
    ListCache cache;
    const auto plain = std::make_shared<const std::string>(100, 'x');
    const auto coded = std::make_shared<const std::string>(10, 'z');
    // The lookup that found nothing is handed back to keep together with the new bodies, so it has
    // to be made before them.
    const auto lookup = cache.find(ListKind::Fotos, "");
    cache.keep(ListKind::Fotos, "", lookup, plain, coded);
    const auto found = cache.find(ListKind::Fotos, "");
    // These compare pointers: the cache gives back the very strings it was handed, not copies of
    // them.
    EXPECT_EQ(found.body, plain);
    EXPECT_EQ(found.gzip, coded);
    // Both forms count towards the size: 100 plain bytes and 10 coded ones.
    EXPECT_EQ(cache.bytes(), 110U);
    {
        // The entry is gone as soon as the write begins, not only when it ends, so no reader gets
        // the old list meanwhile.
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        EXPECT_FALSE(cache.find(ListKind::Fotos, "").gzip);
    }
    // The end of the write must not bring the dropped entry back, in either form.
    const auto after = cache.find(ListKind::Fotos, "");
    EXPECT_FALSE(after.body);
    EXPECT_FALSE(after.gzip);
    EXPECT_EQ(cache.bytes(), 0U);
}

// ---- over HTTPS ----------------------------------------------------------------------------

/// Reads `path` plain and gzip-coded, twice each (from the database, then from memory), and
/// checks that both carry the same list. Returns the plain text.
std::string expect_same_list(const ServerFixture &server, const std::string &path,
                             const std::optional<std::string> &token = std::nullopt)
{
    // The token goes into both header lists, so the two requests differ only in Accept-Encoding.
    HeaderList plain_headers;
    if (token)
        plain_headers.emplace_back("Authorization", "Bearer " + *token);
    HeaderList coded_headers = plain_headers;
    coded_headers.insert(coded_headers.end(), kQtAccepts.begin(), kQtAccepts.end());
    const auto client = server.client();
    std::string plain_text;
    for (const char *pass : {"first", "again"}) {
        const Reply coded = client->request("GET", path, coded_headers);
        const Reply plain = client->request("GET", path, plain_headers);
        EXPECT_EQ(plain.status, 200) << path << ' ' << pass;
        EXPECT_EQ(coded.status, 200) << path << ' ' << pass;
        // The plain answer needs Vary as well: without it a cache between server and client could
        // give one client's form to another that asked for something else.
        EXPECT_EQ(plain.header("Vary"), "Accept-Encoding") << path;
        EXPECT_EQ(coded.header("Vary"), "Accept-Encoding") << path;
        EXPECT_EQ(plain.header("Content-Encoding"), "") << path;
        EXPECT_EQ(coded.header("Content-Type"), "application/json; charset=utf-8");
        // A list below the limit goes out plain even to a client that accepts gzip, and must be
        // the same byte for byte.
        if (plain.raw.size() < kMinGzipBytes) {
            EXPECT_EQ(coded.header("Content-Encoding"), "") << path;
            EXPECT_EQ(coded.raw, plain.raw) << path;
        } else {
            EXPECT_EQ(coded.header("Content-Encoding"), "gzip") << path << ' ' << pass;
            // The length must count the coded bytes that are sent; the plain length would leave
            // the client waiting for more.
            EXPECT_EQ(coded.header("Content-Length"), std::to_string(coded.raw.size()));
            // Compared inside EXPECT_TRUE so that a failure does not print two whole lists.
            EXPECT_TRUE(gunzip(coded.raw) == plain.raw) << path << ' ' << pass;
        }
        plain_text = plain.raw;
    }
    return plain_text;
}

// Reads the ids directly from the server's database file, in rising order. A table name cannot be
// bound as a parameter, so it is joined into the statement; callers pass fixed names only.
std::vector<std::int64_t> ids(const ServerFixture &server, const std::string &table)
{
    auto db = db::Database::open(server.data_dir() / "zefa.db");
    auto stmt = db->prepare("SELECT id FROM " + table + " ORDER BY id");
    std::vector<std::int64_t> found;
    while (stmt.step())
        found.push_back(stmt.int_at(0));
    return found;
}

TEST(CodedLists, EveryDemoListInflatesToItsPlainAnswer)
{
    const ServerFixture server(true);
    const std::string token = server.login();
    std::size_t coded_lists = 0;
    std::vector<std::string> paths = {"/api/eventos_list.php", "/api/orquidea_fotos_list.php",
                                      "/api/posts_list.php", "/api/posts"};
    for (const auto evento : ids(server, "eventos"))
        paths.push_back("/api/orquideas_list_by_event.php?evento_id=" + std::to_string(evento));
    for (const auto orquidea : ids(server, "orquideas"))
        paths.push_back("/api/orquidea_fotos_list.php?orquidea_id=" + std::to_string(orquidea));
    // Each path is checked in both forms, and adds one when its list is long enough to be coded.
    for (const auto &path : paths)
        coded_lists += expect_same_list(server, path).size() >= kMinGzipBytes ? 1 : 0;
    coded_lists += expect_same_list(server, "/api/admin_users_list.php", token).size() >= kMinGzipBytes;
    // Without this minimum the test would still pass if every list were too short, and nothing
    // would ever be inflated.
    EXPECT_GE(coded_lists, 4U) << "the demo has lists large enough to be coded";
}

TEST(CodedLists, ReadsAfterWritesAreNeverStale)
{
    const ServerFixture server(true);
    const std::string token = server.unlocked_login();
    const auto write = [&](const std::string &path, const Json &body) {
        const Reply reply = server.post(path, body, token);
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.raw;
        return reply.body;
    };
    const std::string eventos = "/api/eventos_list.php";
    const std::string fotos = "/api/orquidea_fotos_list.php";
    const std::string posts = "/api/posts_list.php";
    // Reading each list first puts it in memory before any write. A write that failed to drop it
    // would then show up as an old list below.
    for (const auto &path : {eventos, fotos, posts})
        expect_same_list(server, path);

    write("/api/eventos_create.php", {{"nombre", "Exposición de Primavera"}, {"fecha", "2027-10-01"}});
    EXPECT_NE(expect_same_list(server, eventos).find("Exposición de Primavera"), std::string::npos);

    // The ids come sorted, so the last one is the newest photo.
    const std::int64_t foto = ids(server, "fotos").back();
    write("/api/orquidea_foto_delete.php", {{"id", foto}});
    // The comma after the number matters: without it, looking for photo 12 would also find photo
    // 120.
    EXPECT_EQ(expect_same_list(server, fotos).find("{\"id\":" + std::to_string(foto) + ","), std::string::npos);

    write("/api/posts_create.php",
          {{"titulo", "Noticia nueva"}, {"body_html", "<p>Texto</p>"}, {"publicado_at", "2030-01-01"}});
    EXPECT_NE(expect_same_list(server, posts).find("Noticia nueva"), std::string::npos);
}

TEST(CodedLists, OtherAnswersAreNeverCoded)
{
    const ServerFixture server(true);
    const auto client = server.client();
    const Reply listed = client->request("GET", "/api/orquidea_fotos_list.php");
    std::string file = "/";
    // The stored path has no leading slash, so the request path gets one here.
    file += listed.body["items"][0]["file_path"].get<std::string>();
    const Reply plain_photo = client->request("GET", file);
    const Reply asked_photo = client->request("GET", file, kQtAccepts);
    EXPECT_EQ(asked_photo.status, 200);
    EXPECT_EQ(asked_photo.header("Content-Encoding"), "");
    EXPECT_TRUE(asked_photo.raw == plain_photo.raw);
    HeaderList ranged = kQtAccepts;
    // Both ends of a range are included, so 0-99 asks for 100 bytes. They must be the first 100 of
    // the photo itself, untouched by the accepted coding.
    ranged.emplace_back("Range", "bytes=0-99");
    const Reply slice = client->request("GET", file, ranged);
    EXPECT_EQ(slice.status, 206);
    EXPECT_EQ(slice.header("Content-Encoding"), "");
    EXPECT_TRUE(slice.raw == plain_photo.raw.substr(0, 100));

    for (const char *path : {"/api/orquideas_list_by_event.php?evento_id=999999", "/api/nada.php"}) {
        const Reply refused = client->request("GET", path, kQtAccepts);
        EXPECT_EQ(refused.status, 404) << path;
        EXPECT_EQ(refused.header("Content-Encoding"), "") << path;
        // The error body must parse as JSON just as it arrived, which a coded one would not.
        EXPECT_FALSE(refused.body.is_discarded()) << path;
    }
}

} // namespace
} // namespace zefa::test
