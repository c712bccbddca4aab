// The list endpoints write their JSON straight from the database and keep it in memory. Their
// answers must stay byte for byte what the JSON tree made of the same queries gave (the client
// and its tests parse them), on the demo data and on a hundred times as much; every write must
// drop exactly the kept lists it can change; and a read after a write must see that write, also
// while other reads and writes run at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "store/db.h"
#include "store/entry_columns.h"
#include "store/json_writer.h"
#include "store/list_cache.h"
#include "server_fixture.h"

namespace zefa::test {
namespace {

// Checks the list answers in layers: the JSON writer alone, the cache and its shared fills alone,
// and then a running server compared with the same SQL put through the JSON tree. This function
// gives the reference text, with invalid UTF-8 replaced where the library would otherwise throw.
// tree_answer() applies it to the query of a ListRead, and Reader compares the result with two
// replies in a row. The server tests also open the server's database file themselves and ask its
// cache directly, so they see both what is served and what is kept. The write tests read the lists
// first, because a write can drop only what is kept.
std::string tree_text(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- the writer on its own --------------------------------------------------------------

TEST(JsonWriter, TextsAreEscapedAsTheJsonTreeDumpsThem)
{
    // For the broken sequences the writer has to agree with the library on how many replacement
    // characters come out and on which byte reading resumes, not just on the fact that something
    // was wrong. The text with a zero byte is given its length, 12, since a plain literal would
    // end at the zero.
    const std::vector<std::string> texts = {
        "",
        "Cattleya «Señora» — ñandú",
        "quote \" backslash \\ slash /",
        std::string("nul \0 inside", 12),
        "\b\f\n\r\t\x01\x1f\x7f",
        "flor 🌸 y \u2028 separador",
        "\x80",             // a continuation byte alone
        "\xc0\xaf",         // overlong
        "\xc2",             // cut short at the end
        "abc\xe2\x82",      // cut short after two bytes
        "\xe0\x80\xaf",     // overlong three-byte form
        "\xed\xa0\x80",     // a surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xf0\x9f\x8c"
        "x", // broken by an ASCII byte, which is kept
        "\xff\xfe",
        "a\xc3(b",
        "\xe2\x28\xa1",
    };
    for (const auto &text : texts)
        EXPECT_EQ(JsonWriter::quoted(text), tree_text(Json(text))) << text;
}

TEST(JsonWriter, RandomBytesAreEscapedAsTheJsonTreeDumpsThem)
{
    // Bytes near the edges of the UTF-8 rules, mixed with any byte at all.
    const std::string edges =
        std::string("\x00\x1f\"\\a\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc1\xc2\xdf\xe0\xe1\xed"
                    "\xee\xef\xf0\xf1\xf3\xf4\xf5\xff",
                    27);
    // The fixed seed gives the same 50,000 texts on each run, so a failure can be repeated.
    // Lengths run from 0 to 9 bytes, which leaves many sequences cut short at the end of the text.
    std::mt19937 random(15);
    for (int round = 0; round < 50000; ++round) {
        std::string text(random() % 10, '\0');
        // About half the bytes are drawn from all 256 values and half from the edge list. Uniform
        // bytes alone would seldom line up into sequences that are nearly valid, and those are
        // where two decoders are likely to differ.
        for (char &c : text)
            c = random() % 2 ? static_cast<char>(random() % 256) : edges[random() % edges.size()];
        // The failing text is printed with everything outside ASCII escaped, so the message stays
        // readable whatever bytes were drawn.
        ASSERT_EQ(JsonWriter::quoted(text), tree_text(Json(text)))
            << Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
    }
}

TEST(JsonWriter, NumbersAreWrittenAsTheJsonTreeDumpsThem)
{
    // The two limits are the longest texts an integer can have. The smallest value,
    // -9223372036854775808, also has no positive counterpart in 64 bits, so a writer that dropped
    // the sign by negating would overflow.
    for (const std::int64_t value :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{42}, std::int64_t{1234567890123},
          std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        JsonWriter out;
        out.integer(value);
        EXPECT_EQ(out.text(), tree_text(Json(value)));
    }
    // The values cover the sign of negative zero, the ".0" that keeps a whole number a double,
    // sizes on both sides of the switch to an exponent, and the smallest and largest doubles. JSON
    // has no NaN or infinity; the library writes null for them, and the writer has to do the same.
    for (const double value : {0.0,
                               -0.0,
                               0.1,
                               1.0,
                               2.5,
                               -3.75,
                               65.4,
                               1.0 / 3,
                               1e15,
                               1e16,
                               1e21,
                               123456789012345678.0,
                               1e-5,
                               0.0001,
                               1e300,
                               5e-324,
                               1.7976931348623157e308,
                               std::nan(""),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        JsonWriter out;
        out.number(value);
        EXPECT_EQ(out.text(), tree_text(Json(value))) << value;
    }
}

// ---- the kept answers on their own -------------------------------------------------------

ListCache::Body text_of(std::size_t size)
{
    // Each call allocates a string of its own. The tests compare bodies as pointers, so two
    // answers of the same size and the same letters are still told apart.
    return std::make_shared<const std::string>(size, 'x');
}

TEST(ListCache, KeepsOnlyAnswersNoWriteCouldHaveChanged)
{
    ListCache cache;
    const auto body = text_of(4);

    // A read goes in two steps: find() returns a lookup, the caller builds the answer, and keep()
    // takes that lookup back. The lookup is what lets the cache notice a write that came between
    // the two.
    auto lookup = cache.find(ListKind::Eventos, "");
    EXPECT_FALSE(lookup.body);
    cache.keep(ListKind::Eventos, "", lookup, body);
    EXPECT_EQ(cache.find(ListKind::Eventos, "").body, body);

    // Read before a write started, kept while or after it ran: refused.
    lookup = cache.find(ListKind::Fotos, "7");
    {
        // A write lasts as long as this object: it begins in the constructor and ends when the
        // scope is left. The lookup above was taken before it, so keep() has to refuse the body.
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        cache.keep(ListKind::Fotos, "7", lookup, body);
        EXPECT_FALSE(cache.holds(ListKind::Fotos, "7"));
        // Nothing of the kind is answered or kept while the write runs.
        const auto during = cache.find(ListKind::Fotos, "7");
        EXPECT_FALSE(during.keepable);
        cache.keep(ListKind::Fotos, "7", during, body);
        EXPECT_FALSE(cache.holds(ListKind::Fotos, "7"));
        // Other kinds go on as before.
        EXPECT_EQ(cache.find(ListKind::Eventos, "").body, body);
    }
    // The write is over, yet the old lookup is still no good: its answer may have been read before
    // the write changed the rows. A new find() is needed before anything can be kept under this
    // key.
    cache.keep(ListKind::Fotos, "7", lookup, body);
    EXPECT_FALSE(cache.holds(ListKind::Fotos, "7"));

    // A write drops every kept answer of its kinds, and only those.
    for (const char *key : {"", "1", "2"}) {
        const auto fresh = cache.find(ListKind::Orquideas, key);
        cache.keep(ListKind::Orquideas, key, fresh, body);
    }
    {
        // The object is destroyed at once, so a whole write begins and ends here. Nothing is kept
        // for Posts, and naming a kind without answers is harmless.
        const ListCache::Writing writing(cache, {ListKind::Orquideas, ListKind::Posts});
    }
    for (const char *key : {"", "1", "2"})
        EXPECT_FALSE(cache.holds(ListKind::Orquideas, key)) << key;
    EXPECT_TRUE(cache.holds(ListKind::Eventos, ""));
    // Of all the answers offered, the 4 bytes for Eventos remain. The three for Orquideas, 12
    // bytes, were dropped and taken off the total, and those for Fotos were refused and so were
    // not counted.
    EXPECT_EQ(cache.bytes(), 4U);
}

TEST(ListCache, StaysWithinItsByteBudget)
{
    ListCache cache(10);
    // An answer larger than the whole budget is refused outright, 11 bytes against 10; making room
    // for it would empty the cache and still not be enough.
    const auto too_large = cache.find(ListKind::Posts, "");
    cache.keep(ListKind::Posts, "", too_large, text_of(11));
    EXPECT_FALSE(cache.holds(ListKind::Posts, ""));
    // Two answers of 4 bytes make 8, and a third would make 12, so something older has to give
    // way. The newest answer must be held in each round; which older one goes is left open.
    for (const char *key : {"1", "2", "3"}) {
        const auto lookup = cache.find(ListKind::Fotos, key);
        cache.keep(ListKind::Fotos, key, lookup, text_of(4));
        EXPECT_TRUE(cache.holds(ListKind::Fotos, key));
        EXPECT_LE(cache.bytes(), 10U);
    }
}

// ---- one fill per answer -------------------------------------------------------------------

/// The outcomes one waiter got.
struct Waited
{
    // A list and not a single value, so that a test can also see a waiter called twice, or not at
    // all.
    std::vector<ListFill::Outcome> outcomes;
    ListFill::Waiter waiter()
    {
        // The callback keeps a pointer to this object, so the object has to stay where it is until
        // the fill it waits for has ended.
        return [this](const ListFill::Outcome &outcome) { outcomes.push_back(outcome); };
    }
};

TEST(ListFill, ReadsOfAnAnswerBeingBuiltWaitForItsOneFill)
{
    ListCache cache;
    Waited first;
    Waited second;
    Waited third;
    // join() answers in one of three ways: with a fill, which makes the caller the one to build
    // the answer; with waiting set, when someone else is building it and the callback will be
    // called; or with the body, when it is kept already. Exactly one caller gets the fill for a
    // key while it runs.
    const auto filling = cache.join(ListKind::Fotos, "", first.waiter());
    ASSERT_TRUE(filling.fill);
    EXPECT_FALSE(filling.waiting);
    EXPECT_TRUE(cache.join(ListKind::Fotos, "", second.waiter()).waiting);
    EXPECT_TRUE(cache.join(ListKind::Fotos, "", third.waiter()).waiting);
    // Another key or kind is a fill of its own.
    EXPECT_TRUE(cache.join(ListKind::Fotos, "7", Waited().waiter()).fill);
    EXPECT_TRUE(cache.join(ListKind::Posts, "", Waited().waiter()).fill);
    EXPECT_TRUE(second.outcomes.empty());

    const auto body = text_of(4);
    const auto gzip = text_of(2);
    // One call both keeps the answer and hands it to the waiters, plain and compressed together,
    // so that a waiter can take the form its client accepts.
    filling.fill->finish(body, gzip);
    EXPECT_TRUE(first.outcomes.empty()); // the filler has its answer already
    for (const Waited *waited : {&second, &third}) {
        ASSERT_EQ(waited->outcomes.size(), 1U);
        EXPECT_EQ(waited->outcomes[0].body, body);
        EXPECT_EQ(waited->outcomes[0].gzip, gzip);
    }
    // Three reads asked for this answer and it counts as built once. The fills for "7" and for
    // Posts were dropped unfinished as soon as their checks were over, so they add nothing.
    EXPECT_EQ(cache.built(), 1U);
    const auto later = cache.join(ListKind::Fotos, "", Waited().waiter());
    EXPECT_EQ(later.body, body);
    EXPECT_EQ(later.gzip, gzip);
    // Ending twice changes nothing.
    filling.fill->finish(text_of(9), nullptr);
    EXPECT_EQ(second.outcomes.size(), 1U);
    EXPECT_EQ(cache.find(ListKind::Fotos, "").body, body);
}

TEST(ListFill, AWriteDuringAFillKeepsItsAnswerFromLaterReads)
{
    ListCache cache;
    Waited before;
    Waited after;
    const auto stale = cache.join(ListKind::Fotos, "", Waited().waiter());
    ASSERT_TRUE(stale.fill);
    ASSERT_TRUE(cache.join(ListKind::Fotos, "", before.waiter()).waiting);
    {
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        // Reads while it runs do not join the fill begun before it.
        const auto during = cache.join(ListKind::Fotos, "", Waited().waiter());
        ASSERT_TRUE(during.fill);
        EXPECT_NE(during.fill, stale.fill);
    }
    // From here two fills for the same key run at once: the stale one, with the reader who asked
    // before the write, and the fresh one, with the reader who asked after it.
    const auto fresh = cache.join(ListKind::Fotos, "", Waited().waiter());
    ASSERT_TRUE(fresh.fill);
    EXPECT_NE(fresh.fill, stale.fill);
    ASSERT_TRUE(cache.join(ListKind::Fotos, "", after.waiter()).waiting);

    const auto old_body = text_of(3);
    // The old fill ends while the new one is still running, which is the hard order. Its 3-byte
    // body may go to the early reader, but it must not be kept, wake the later reader or end the
    // fresh fill.
    stale.fill->finish(old_body, nullptr);
    ASSERT_EQ(before.outcomes.size(), 1U); // asked before the write: gets what it waited for
    EXPECT_EQ(before.outcomes[0].body, old_body);
    EXPECT_TRUE(after.outcomes.empty());
    EXPECT_FALSE(cache.holds(ListKind::Fotos, ""));

    const auto new_body = text_of(5);
    fresh.fill->finish(new_body, nullptr);
    ASSERT_EQ(after.outcomes.size(), 1U);
    EXPECT_EQ(after.outcomes[0].body, new_body);
    EXPECT_EQ(cache.find(ListKind::Fotos, "").body, new_body);
}

TEST(ListFill, ReadsWhileAWriteRunsShareOneFillThatNoLaterReadGets)
{
    ListCache cache;
    Waited during;
    Waited after;
    // Declared outside the block so that the fill outlives the write. Its holder can then finish
    // it after the write has ended, which is the case tested at the end.
    std::shared_ptr<ListFill> first_during;
    {
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        // A fill ended while the write runs is handed to its waiters, not kept; the next read
        // starts another.
        const auto short_fill = cache.join(ListKind::Fotos, "", Waited().waiter());
        ASSERT_TRUE(short_fill.fill);
        short_fill.fill->finish(text_of(1), nullptr);
        EXPECT_FALSE(cache.holds(ListKind::Fotos, ""));

        first_during = cache.join(ListKind::Fotos, "", Waited().waiter()).fill;
        ASSERT_TRUE(first_during);
        EXPECT_NE(first_during, short_fill.fill);
        // Three waiters join here and a fourth after the other write, all with the same Waited.
        // That is where the four outcomes counted further down come from.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(cache.join(ListKind::Fotos, "", during.waiter()).waiting);
        // A write to another kind changes nothing for them.
        {
            const ListCache::Writing other(cache, {ListKind::Orquideas});
        }
        EXPECT_TRUE(cache.join(ListKind::Fotos, "", during.waiter()).waiting);
    }
    // The write has answered: a read now must not get what may have been read before it.
    const auto fresh = cache.join(ListKind::Fotos, "", Waited().waiter());
    ASSERT_TRUE(fresh.fill);
    EXPECT_NE(fresh.fill, first_during);
    ASSERT_TRUE(cache.join(ListKind::Fotos, "", after.waiter()).waiting);

    const auto during_body = text_of(3);
    // The write is over, but this fill began during it and may have read rows from before the
    // change. Its waiters asked at that time too and may have the answer; the reader waiting on
    // the fresh fill may not.
    first_during->finish(during_body, text_of(2));
    ASSERT_EQ(during.outcomes.size(), 4U);
    for (const auto &outcome : during.outcomes)
        EXPECT_EQ(outcome.body, during_body);
    EXPECT_TRUE(after.outcomes.empty());
    EXPECT_FALSE(cache.holds(ListKind::Fotos, "")) << "begun during a write: never kept";

    const auto after_body = text_of(5);
    fresh.fill->finish(after_body, nullptr);
    ASSERT_EQ(after.outcomes.size(), 1U);
    EXPECT_EQ(after.outcomes[0].body, after_body);
    EXPECT_EQ(cache.find(ListKind::Fotos, "").body, after_body);
}

TEST(ListFill, AFailedFillWakesEveryWaiterAndKeepsNothing)
{
    Response refusal;
    refusal.status = 503;
    refusal.body = "{\"error\":\"ocupado\"}";
    // The endings take the pointer by reference because the second one has to let go of the test's
    // own hold: reset() destroys the fill, and its end without an answer is what wakes the
    // waiters.
    const std::vector<std::pair<std::string, std::function<void(std::shared_ptr<ListFill> &)>>> endings = {
        {"answered otherwise", [&](std::shared_ptr<ListFill> &fill) { fill->finish(refusal); }},
        {"dropped unfinished", [](std::shared_ptr<ListFill> &fill) { fill.reset(); }},
    };
    for (const auto &[name, end] : endings) {
        SCOPED_TRACE(name);
        ListCache cache;
        // The size is fixed up front. The callbacks point into the elements, so the vector must
        // not grow once they have been handed out.
        std::vector<Waited> waiting(3);
        auto filling = cache.join(ListKind::Orquideas, "4", Waited().waiter());
        ASSERT_TRUE(filling.fill);
        for (Waited &each : waiting)
            ASSERT_TRUE(cache.join(ListKind::Orquideas, "4", each.waiter()).waiting);
        end(filling.fill);
        for (const Waited &each : waiting) {
            ASSERT_EQ(each.outcomes.size(), 1U);
            // A waiter tells the endings apart by two fields. No body but an answer means a
            // refusal to pass on, here the 503; neither of them means that nobody built the list
            // and the waiter has to read it itself.
            EXPECT_FALSE(each.outcomes[0].body);
            if (name == "answered otherwise") {
                ASSERT_TRUE(each.outcomes[0].answer);
                EXPECT_EQ(each.outcomes[0].answer->status, 503);
                EXPECT_EQ(each.outcomes[0].answer->body, refusal.body);
            } else {
                EXPECT_FALSE(each.outcomes[0].answer); // read again
            }
        }
        EXPECT_FALSE(cache.holds(ListKind::Orquideas, "4"));
        EXPECT_EQ(cache.built(), 0U);
        // The next read starts a fill of its own.
        EXPECT_TRUE(cache.join(ListKind::Orquideas, "4", Waited().waiter()).fill);
    }
}

/// The answers a write names for building again, as (kind, key) pairs.
std::vector<std::pair<ListKind, std::string>> named(const ListCache::Writing &writing)
{
    std::vector<std::pair<ListKind, std::string>> names;
    for (const auto &dropped : writing.dropped())
        names.emplace_back(dropped.kind, dropped.key);
    // Sorted so that the expected lists can be written down in a fixed order, whatever order the
    // cache names its answers in.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ListFill, AWriteNamesTheReadAnswersItDroppedAndLaterReadsJoinTheirRefill)
{
    ListCache cache;
    // Kept through fills that know how they were asked for; "9" is never read again.
    for (const char *key : {"", "7", "9"}) {
        // The last argument says how the answer was asked for. It travels with the kept answer and
        // comes back as the source of the dropped record, which is what a rebuild needs to repeat
        // the request.
        const auto filling = cache.join(ListKind::Fotos, key, Waited().waiter(), std::string("/list?k=") + key);
        ASSERT_TRUE(filling.fill);
        filling.fill->finish(text_of(4), nullptr);
    }
    // Kept without a way to ask for it again: never named.
    const auto lookup = cache.find(ListKind::Fotos, "8");
    cache.keep(ListKind::Fotos, "8", lookup, text_of(4));
    const auto other = cache.join(ListKind::Eventos, "", Waited().waiter(), "/eventos");
    other.fill->finish(text_of(4), nullptr);

    // The records are copied out because the write ends with the block, while they are used long
    // after it: refill() gives nothing before the write is over.
    std::map<std::string, ListCache::Dropped> dropped;
    {
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        // Built by a read: read already, whether or not it is read from memory again.
        const std::vector<std::pair<ListKind, std::string>> expected = {
            {ListKind::Fotos, ""}, {ListKind::Fotos, "7"}, {ListKind::Fotos, "9"}};
        EXPECT_EQ(named(writing), expected);
        for (const auto &each : writing.dropped())
            dropped.emplace(each.key, each);
        EXPECT_FALSE(cache.refill(dropped.at(""))) << "nothing built while the write runs is kept";
    }
    EXPECT_EQ(dropped.at("7").source, "/list?k=7");

    Waited after;
    // refill() gives a fill only when the key has neither a kept answer nor a build under way. The
    // three calls for "" show it: a fill at first, nothing while that fill runs, and nothing once
    // its answer is kept.
    const auto refill = cache.refill(dropped.at(""));
    ASSERT_TRUE(refill);
    EXPECT_EQ(refill->source(), "/list?k=");
    EXPECT_FALSE(cache.refill(dropped.at(""))) << "one build at a time";
    ASSERT_TRUE(cache.join(ListKind::Fotos, "", after.waiter()).waiting) << "a read after the write joins it";
    const auto body = text_of(6);
    refill->finish(body, nullptr);
    ASSERT_EQ(after.outcomes.size(), 1U);
    EXPECT_EQ(after.outcomes[0].body, body);
    EXPECT_EQ(cache.find(ListKind::Fotos, "").body, body);
    EXPECT_FALSE(cache.refill(dropped.at(""))) << "kept already";

    // Built again but never read ("7"): the next write does not name it.
    const auto unread = cache.refill(dropped.at("7"));
    ASSERT_TRUE(unread);
    unread->finish(text_of(6), nullptr);
    ASSERT_TRUE(cache.holds(ListKind::Fotos, "7"));
    {
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        // Two answers are kept at this point. The one for "" was read by the waiter that joined
        // its build and by find(), so it is named. The one for "7" was not asked for, so building
        // it once more would be work for nobody.
        const std::vector<std::pair<ListKind, std::string>> expected = {{ListKind::Fotos, ""}};
        EXPECT_EQ(named(writing), expected);
    }
    // A read during its build counts as reading it.
    const auto joined = cache.refill(dropped.at("7"));
    ASSERT_TRUE(joined);
    ASSERT_TRUE(cache.join(ListKind::Fotos, "7", Waited().waiter()).waiting);
    joined->finish(text_of(6), nullptr);
    {
        const ListCache::Writing writing(cache, {ListKind::Fotos});
        // The answer for "" was dropped by the write before and not built again, so "7" is the one
        // answer left to name.
        const std::vector<std::pair<ListKind, std::string>> expected = {{ListKind::Fotos, "7"}};
        EXPECT_EQ(named(writing), expected);
    }
}

// ---- answers against the database ---------------------------------------------------------

constexpr const char *kPhotoColumns =
    "SELECT f.id AS id, f.orquidea_id AS orquidea_id, f.file_path AS file_path, "
    "o.genero AS genero, o.especie AS especie, o.variedad AS variedad, o.clon AS clon, "
    "o.evento_id AS evento_id, f.created_at AS created_at "
    "FROM fotos f JOIN orquideas o ON o.id = f.orquidea_id ";

/// One list request, where its answer is kept, and the query the JSON tree was made from.
struct ListRead
{
    std::string path;
    ListKind kind;
    // Empty for a list without a parameter, and otherwise the id as text, the same one that stands
    // in the path. Together with the kind it has to match what the server keeps the answer under,
    // or the holds() checks look in the wrong place.
    std::string key;
    std::string sql;
    // Bound to ?1 in the query and in the check of the owner table; absent for lists that take no
    // parameter.
    std::optional<std::int64_t> id;
    /// The table that must hold `id` for the list to exist (404 otherwise).
    std::string owner;
};

ListRead eventos_read()
{
    // The id settles the order of exhibitions on the same date. Without it the database could
    // return equal dates in either order, and a comparison byte by byte would fail by chance.
    return {"/api/eventos_list.php",
            ListKind::Eventos,
            "",
            "SELECT id, nombre, fecha, lugar FROM eventos ORDER BY fecha DESC, id DESC",
            {},
            {}};
}
ListRead orquideas_read(std::int64_t evento_id)
{
    return {"/api/orquideas_list_by_event.php?evento_id=" + std::to_string(evento_id),
            ListKind::Orquideas,
            std::to_string(evento_id),
            "SELECT id, evento_id, " + entry_column_list() +
                " FROM orquideas WHERE evento_id = ?1 ORDER BY id",
            evento_id,
            "eventos"};
}
ListRead all_fotos_read()
{
    return {"/api/orquidea_fotos_list.php",
            ListKind::Fotos,
            "",
            std::string(kPhotoColumns) + "ORDER BY f.id DESC",
            {},
            {}};
}
ListRead fotos_read(std::int64_t orquidea_id)
{
    // The photos of one entry run upwards by id, while the list of all photos runs downwards. The
    // two queries share their columns but not their order.
    return {"/api/orquidea_fotos_list.php?orquidea_id=" + std::to_string(orquidea_id),
            ListKind::Fotos,
            std::to_string(orquidea_id),
            std::string(kPhotoColumns) + "WHERE f.orquidea_id = ?1 ORDER BY f.id",
            orquidea_id,
            "orquideas"};
}
ListRead posts_read(const std::string &path = "/api/posts_list.php")
{
    // The path is a parameter because two routes give this list. Both have the same kind and key,
    // so whichever is read first fills the answer for the other.
    return {path, ListKind::Posts,
            "",   "SELECT id, titulo, body_html, publicado_at FROM posts ORDER BY publicado_at DESC, id DESC",
            {},   {}};
}
ListRead admins_read()
{
    return {"/api/admin_users_list.php",
            ListKind::Admins,
            "",
            "SELECT id, nombre, email, activo, created_at FROM admins ORDER BY id",
            {},
            {}};
}

std::vector<std::int64_t> ids(db::Database &db, const std::string &table)
{
    // A table name cannot be bound as a parameter, so it is joined into the text; the callers pass
    // fixed names.
    auto stmt = db.prepare("SELECT id FROM " + table + " ORDER BY id");
    std::vector<std::int64_t> found;
    while (stmt.step())
        found.push_back(stmt.int_at(0));
    return found;
}

/// The answer the JSON tree gave for this read, from the database as it is now; nullopt when
/// the list's owner does not exist (a 404).
std::optional<std::string> tree_answer(db::Database &db, const ListRead &read)
{
    // The owner is looked up first because the list query cannot tell the cases apart: an
    // exhibition without entries and one that does not exist both give no rows, but the first is
    // an empty list and the second a 404.
    if (read.id && !read.owner.empty()) {
        auto owner = db.prepare("SELECT 1 FROM " + read.owner + " WHERE id = ?1");
        owner.bind_all(*read.id);
        if (!owner.step())
            return std::nullopt;
    }
    auto stmt = db.prepare(read.sql);
    if (read.id)
        stmt.bind_all(*read.id);
    return tree_text(Json{{"items", stmt.all_rows()}});
}

/// Where two texts first differ, for a readable failure on megabytes of JSON.
std::string first_difference(const std::string &got, const std::string &expected)
{
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    // Shows 120 bytes starting up to 60 before the difference. A difference at 1000 shows 940 to
    // 1059, and one at 30 starts at 0, since subtracting 60 from an unsigned 30 would wrap round.
    // The start is not past the end of either text, so substr() does not throw even when one is a
    // prefix of the other.
    const std::size_t from = at > 60 ? at - 60 : 0;
    return "sizes " + std::to_string(got.size()) + " / " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(at) + ":\n  got      " + got.substr(from, 120) +
           "\n  expected " + expected.substr(from, 120);
}

/// Reads lists over kept-alive connections, opening the next one when the server ends one.
class Reader
{
public:
    // The server is held by reference and has to outlive the reader. A reader keeps one connection
    // and has no lock, so threads that read at once need one each.
    Reader(const ServerFixture &server, std::optional<std::string> token = std::nullopt)
        : m_server(server), m_token(std::move(token))
    {}

    Reply get(const std::string &path)
    {
        if (!m_client)
            m_client = m_server.client();
        HeaderList headers;
        if (m_token)
            headers.emplace_back("Authorization", "Bearer " + *m_token);
        Reply reply = m_client->request("GET", path, headers);
        // Status 0 means that no reply came, as when the server ended the idle connection between
        // two requests. One more try on a new connection is enough, and repeating a GET changes
        // nothing.
        if (reply.status == 0) {
            m_client = m_server.client();
            reply = m_client->request("GET", path, headers);
        }
        if (reply.header("Connection") == "close")
            m_client.reset();
        return reply;
    }

    /// The answer equals the tree's, read from the database and again from memory.
    void expect_tree_answer(db::Database &db, const ListRead &read)
    {
        // The expected text is read once, before both replies, so no write may come between this
        // line and the last comparison.
        const auto expected = tree_answer(db, read);
        // The names of the passes hold when the list is not kept yet. If it is, both replies come
        // from memory, and the comparison shows that the kept answer is still right.
        for (const char *pass : {"from the database", "from memory"}) {
            const Reply reply = get(read.path);
            if (!expected) {
                EXPECT_EQ(reply.status, 404) << read.path << ' ' << pass;
                continue;
            }
            EXPECT_EQ(reply.status, 200) << read.path << ' ' << pass;
            EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8");
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts in full on a
            // failure, and those can run to megabytes.
            EXPECT_TRUE(reply.raw == *expected)
                << read.path << ' ' << pass << ": " << first_difference(reply.raw, *expected);
        }
    }

private:
    const ServerFixture &m_server;
    std::optional<std::string> m_token;
    std::unique_ptr<TlsClient> m_client;
};

std::unique_ptr<db::Database> open_database(const ServerFixture &server)
{
    return db::Database::open(server.data_dir() / "zefa.db");
}

TEST(ListAnswers, DemoListsAreByteForByteTheTreesAnswers)
{
    const ServerFixture server(true);
    const auto db = open_database(server);
    Reader reader(server, server.login());
    for (const auto &read :
         {eventos_read(), all_fotos_read(), posts_read(), posts_read("/api/posts"), admins_read()})
        reader.expect_tree_answer(*db, read);
    for (const std::int64_t evento : ids(*db, "eventos"))
        reader.expect_tree_answer(*db, orquideas_read(evento));
    for (const std::int64_t orquidea : ids(*db, "orquideas"))
        reader.expect_tree_answer(*db, fotos_read(orquidea));
    // Unknown owners stay refusals, and nothing is kept for them.
    reader.expect_tree_answer(*db, orquideas_read(999999));
    reader.expect_tree_answer(*db, fotos_read(999999));
    EXPECT_FALSE(server.app().lists.holds(ListKind::Orquideas, "999999"));
    EXPECT_FALSE(server.app().lists.holds(ListKind::Fotos, "999999"));
}

TEST(ListAnswers, ListsAtAHundredTimesTheDemoDataAreByteForByteTheTreesAnswers)
{
    const ServerFixture server(true, [](ServeOptions &options) {
        std::ifstream file(ZEFA_GROW_SQL);
        std::stringstream sql;
        sql << file.rdbuf();
        // The database object is a temporary, so this connection is closed again when the
        // statement ends.
        db::Database::open(options.data_dir / "zefa.db")->exec(sql.str());
    });
    const auto db = open_database(server);
    // Makes sure that the growth script really ran. Had its file not been found, the comparisons
    // below would pass on the small demo data and prove nothing about size.
    ASSERT_EQ(ids(*db, "fotos").size(), 17300U);
    Reader reader(server);
    for (const auto &read : {eventos_read(), all_fotos_read(), posts_read()})
        reader.expect_tree_answer(*db, read);
    const auto eventos = ids(*db, "eventos");
    // A sample spread over the whole table: rows 0, 23, 46 and so on here, and each 97th entry
    // below. Reading them all twice would take far longer.
    for (std::size_t i = 0; i < eventos.size(); i += 23)
        reader.expect_tree_answer(*db, orquideas_read(eventos[i]));
    const auto orquideas = ids(*db, "orquideas");
    for (std::size_t i = 0; i < orquideas.size(); i += 97)
        reader.expect_tree_answer(*db, fotos_read(orquideas[i]));
}

/// Renames the first entry with photos, as an administrator: a write that drops every photo list.
class EntryRenamer
{
public:
    explicit EntryRenamer(const ServerFixture &server) : m_server(server), m_token(server.login())
    {
        // Finished at once: a statement left open would hold the database's state of now.
        auto first = open_database(server)->prepare("SELECT min(orquidea_id) FROM fotos");
        // An EXPECT because the ASSERT macros return from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(first.step());
        m_entry = first.int_at(0);
    }

    void operator()(const std::string &genero) const
    {
        // The photo list takes genero from the entry through its join, so this change to an entry
        // alters the text of the photo lists as well. The value sent is what the tests then look
        // for in the answer.
        const Reply reply = m_server.post("/api/orquideas_update_full.php",
                                          {{"orquidea_id", m_entry},
                                           {"orquidea", {{"genero", genero}, {"especie", "walkeriana"}}},
                                           {"premios", Json::array()}},
                                          m_token);
        EXPECT_EQ(reply.status, 200) << reply.raw;
    }

private:
    const ServerFixture &m_server;
    const std::string m_token;
    std::int64_t m_entry = 0;
};

TEST(ListAnswers, ConcurrentColdReadsOfALargeListBuildItOnce)
{
    const ServerFixture server(true, [](ServeOptions &options) {
        std::ifstream file(ZEFA_GROW_SQL);
        std::stringstream sql;
        sql << file.rdbuf();
        db::Database::open(options.data_dir / "zefa.db")->exec(sql.str());
    });
    constexpr int kReaders = 16;
    const std::string path = all_fotos_read().path;
    const HeaderList gzip_accepted{{"Accept-Encoding", "gzip, deflate"}};
    // Connected first, so that the reads leave together.
    std::vector<std::unique_ptr<TlsClient>> clients;
    for (int i = 0; i < kReaders; ++i) {
        clients.push_back(server.client());
        ASSERT_EQ(clients.back()->request("GET", "/api/posts_list.php").status, 200);
    }
    // Taken after the warm-up reads, which may have built the posts list; the differences below
    // then count photo lists alone.
    const std::uint64_t built_before = server.app().lists.built();
    // Sized before the threads start. Each thread writes to its own slot, so no lock is needed and
    // the vector does not move under them.
    std::vector<Reply> replies(kReaders);
    std::atomic<int> ready{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] {
            // A starting gate: the threads count themselves in and spin until all 16 are there. If
            // they started one by one, the first could finish the list before the others asked,
            // and the test would show a cache hit instead of a shared build.
            ++ready;
            while (ready < kReaders)
                std::this_thread::yield();
            // Odd readers accept gzip and even ones do not, so both forms of the answer are wanted
            // from the one build.
            replies[static_cast<std::size_t>(i)] = clients[static_cast<std::size_t>(i)]->request(
                "GET", path, i % 2 ? gzip_accepted : HeaderList{});
        });
    }
    for (auto &thread : readers)
        thread.join();
    EXPECT_EQ(server.app().lists.built() - built_before, 1U);
    // Both forms are read once more, now that the list is kept, and serve as the reference for the
    // 16 replies. Client 0 asks for plain text and client 1 for gzip, as they did in the race.
    const Reply plain = clients[0]->request("GET", path);
    const Reply coded = clients[1]->request("GET", path, gzip_accepted);
    ASSERT_EQ(coded.header("Content-Encoding"), "gzip");
    for (int i = 0; i < kReaders; ++i) {
        const Reply &reply = replies[static_cast<std::size_t>(i)];
        EXPECT_EQ(reply.status, 200) << i;
        EXPECT_EQ(reply.header("Content-Encoding"), i % 2 ? "gzip" : "") << i;
        EXPECT_TRUE(reply.raw == (i % 2 ? coded.raw : plain.raw)) << i;
    }
    // No other list was built, and none for the reads from memory.
    EXPECT_EQ(server.app().lists.built() - built_before, 1U);

    // A write while the list is being built again: the reads that asked before it get an answer,
    // and a read after it sees it, from the database and from memory.
    const EntryRenamer rename(server);
    // Drops the kept list, so that the early reads find it being built or have to build it, and
    // puts a name in the data that the second write will replace.
    rename("Antes");
    std::vector<std::thread> early;
    std::vector<Reply> early_replies(8);
    for (std::size_t i = 0; i < early_replies.size(); ++i)
        early.emplace_back([&, i] { early_replies[i] = clients[i]->request("GET", path); });
    // Gives the early reads time to reach the server before the second write. Nothing depends on
    // how far they get: they have to be answered with 200, with either name in the text.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rename("Marcada");
    for (const char *pass : {"from the database", "from memory"}) {
        const Reply after = server.get(path);
        EXPECT_EQ(after.status, 200) << pass;
        EXPECT_NE(after.raw.find("\"genero\":\"Marcada\""), std::string::npos) << pass;
        // The absence of the old name is the real check: an answer from a build begun before the
        // second write would still carry it.
        EXPECT_EQ(after.raw.find("\"genero\":\"Antes\""), std::string::npos) << pass;
    }
    for (auto &thread : early)
        thread.join();
    for (const Reply &reply : early_replies)
        EXPECT_EQ(reply.status, 200);
}

TEST(ListAnswers, AWriteBuildsTheReadListsItDroppedAgainForTheReadsAfterIt)
{
    const ServerFixture server(true);
    const std::string path = all_fotos_read().path;
    ListCache &lists = server.app().lists;
    const auto db = open_database(server);
    const EntryRenamer rename(server);
    // Watches the cache without reading the list. A request would build the missing list itself,
    // and the test could no longer tell whether the server had done it unasked.
    const auto kept_within = [&](std::chrono::seconds limit) {
        const auto give_up = std::chrono::steady_clock::now() + limit;
        while (!lists.holds(ListKind::Fotos, "") && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return lists.holds(ListKind::Fotos, "");
    };
    // This first read is what makes the list count as read; a later write builds again only the
    // dropped lists that were.
    ASSERT_EQ(server.get(path).status, 200);
    ASSERT_TRUE(lists.holds(ListKind::Fotos, ""));

    const std::uint64_t built_before = lists.built();
    rename("Reconstruida");
    ASSERT_TRUE(kept_within(std::chrono::seconds(30))) << "built again with no read";
    EXPECT_EQ(lists.built() - built_before, 1U);
    // Besides checking the text, this read marks the rebuilt answer as read. That is why the next
    // write, \"Primera\", has it built once more.
    const Reply after = server.get(path);
    EXPECT_NE(after.raw.find("\"genero\":\"Reconstruida\""), std::string::npos);
    EXPECT_EQ(lists.built() - built_before, 1U) << "the read got the answer built ahead of it";
    Reader(server).expect_tree_answer(*db, all_fotos_read());

    // Writes with no read between them: only the answer read since it was kept is built again.
    rename("Primera");
    ASSERT_TRUE(kept_within(std::chrono::seconds(30)));
    // The answer built after \"Primera\" has not been read, so this write drops it for good. The
    // build count stays at 2: one for \"Reconstruida\" and one for \"Primera\".
    rename("Segunda");
    // There is no event to wait for when something should not happen, so the test leaves time for
    // a rebuild to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(lists.holds(ListKind::Fotos, ""));
    EXPECT_EQ(lists.built() - built_before, 2U);
    const Reply last = server.get(path);
    EXPECT_NE(last.raw.find("\"genero\":\"Segunda\""), std::string::npos);
}

// ---- writes drop what they change ---------------------------------------------------------

/// Rows of its own for each write to act on.
struct Scratch
{
    // An id of 0 means that the row could not be made: created() falls back to it when the answer
    // has no id.
    std::int64_t evento = 0;
    std::int64_t orquidea = 0;
    std::int64_t foto = 0;
    std::int64_t post = 0;
    std::int64_t admin = 0;
};

Json entry_body(std::int64_t evento_id, const std::string &genero, std::int64_t orquidea_id = 0)
{
    Json body{{"evento_id", evento_id},
              {"orquidea", {{"genero", genero}, {"especie", "walkeriana"}, {"envergadura_mm", 81.5}}},
              {"premios", Json::array()}};
    // Without an id the body is one for creating an entry; with one it can name the entry to
    // update.
    if (orquidea_id > 0)
        body["orquidea_id"] = orquidea_id;
    return body;
}

Json post_body(const std::string &titulo)
{
    return {{"titulo", titulo}, {"body_html", "<p>Texto</p>"}, {"publicado_at", "2026-03-01"}};
}

class WriteDrops : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // What each write drops is seen before any of it is built again.
        server = std::make_unique<ServerFixture>(true, [](ServeOptions &options) { options.refill_lists = false; });
        token = server->unlocked_login();
    }
    static void TearDownTestSuite() { server.reset(); }

    static std::int64_t created(const std::string &path, const Json &body, const char *id_key = "id")
    {
        const Reply reply = server->post(path, body, token);
        EXPECT_EQ(reply.status, 200) << path << ": " << reply.raw;
        // The key differs by route: creating an entry answers with orquidea_id, the others used
        // here with id.
        return reply.body.value(id_key, std::int64_t{0});
    }

    static Scratch make_scratch()
    {
        // Numbers the scratch rows across the whole suite, so that each case gets its own names
        // and e-mail addresses, ana1, ana2 and so on, on the server they all share.
        static int serial = 0;
        const std::string tag = std::to_string(++serial);
        Scratch s;
        // The order matters: the entry needs the id of the exhibition, and the photo the id of the
        // entry.
        s.evento =
            created("/api/eventos_create.php", {{"nombre", "Muestra " + tag}, {"fecha", "2026-09-01"}});
        s.orquidea = created("/api/orquideas_create_full.php", entry_body(s.evento, "Laelia"), "orquidea_id");
        const Reply upload = server->upload(token, std::to_string(s.orquidea), tiny_jpeg());
        EXPECT_EQ(upload.status, 200) << upload.raw;
        s.foto = upload.body.value("id", std::int64_t{0});
        s.post = created("/api/posts_create.php", post_body("Noticia " + tag));
        s.admin = created(
            "/api/admin_users_create.php",
            {{"nombre", "Ana " + tag}, {"email", "ana" + tag + "@zefa.test"}, {"password", "segura-123"}});
        return s;
    }

    static std::vector<ListRead> watched(const Scratch &s)
    {
        // Covers all five kinds, with Fotos twice: once as the list of all photos and once for the
        // scratch entry. A write that drops Fotos has to drop both keys.
        return {eventos_read(),   orquideas_read(s.evento),
                all_fotos_read(), fotos_read(s.orquidea),
                posts_read(),     admins_read()};
    }

    // The fixture derived from this one uses the same static members and puts its own server in
    // them. That works because the tests of one suite finish, and its teardown clears the pointer,
    // before the next suite sets up.
    static inline std::unique_ptr<ServerFixture> server;
    static inline std::string token;
};

struct WriteCase
{
    std::string name;
    std::function<Reply(const Scratch &)> write;
    // The kinds that must be gone after the write. The check goes both ways: any watched list
    // whose kind is missing here must still be kept.
    ListSet changes;
    int status = 200;
};

TEST_F(WriteDrops, EveryWriteDropsExactlyTheListsItCanChange)
{
    const ListSet eventos{ListKind::Eventos};
    const ListSet evento_gone{ListKind::Eventos, ListKind::Orquideas, ListKind::Fotos};
    // A new entry has no photos yet, so creating one leaves the photo lists alone. Updating or
    // deleting one does not, since those lists show the entry's names and its photos.
    const ListSet entries{ListKind::Orquideas};
    const ListSet entry_and_photos{ListKind::Orquideas, ListKind::Fotos};
    const ListSet photos{ListKind::Fotos};
    const ListSet posts{ListKind::Posts};
    const ListSet accounts{ListKind::Admins};
    const auto send = [](const std::string &method, const std::string &path, const Json &body) {
        // A null body is sent as no text at all, for the DELETE routes that carry the id in their
        // path. Dumped as it is, it would become the word null.
        return server->send(method, path, body.is_null() ? "" : body.dump(), token);
    };
    const std::vector<WriteCase> cases = {
        {"eventos_create",
         [&](const Scratch &) {
             return send("POST", "/api/eventos_create.php", {{"nombre", "Nueva"}, {"fecha", "2027-01-02"}});
         },
         eventos},
        {"eventos_update",
         [&](const Scratch &s) {
             return send("POST", "/api/eventos_update.php",
                         {{"id", s.evento}, {"nombre", "Otra"}, {"fecha", "2027-01-03"}, {"lugar", "Quito"}});
         },
         eventos},
        {"eventos_delete",
         [&](const Scratch &s) {
             return send("POST", "/api/eventos_delete.php", {{"id", s.evento}});
         },
         evento_gone},
        {"DELETE eventos/N",
         [&](const Scratch &s) {
             return send("DELETE", "/api/eventos/" + std::to_string(s.evento), nullptr);
         },
         evento_gone},
        {"orquideas_create_full",
         [&](const Scratch &s) {
             return send("POST", "/api/orquideas_create_full.php", entry_body(s.evento, "Oncidium"));
         },
         entries},
        {"orquideas_update_full",
         [&](const Scratch &s) {
             Json body = entry_body(s.evento, "Sobralia", s.orquidea);
             // The update names the entry by its own id, so the exhibition that entry_body()
             // always puts in is taken out again.
             body.erase("evento_id");
             return send("POST", "/api/orquideas_update_full.php", body);
         },
         entry_and_photos},
        {"orquideas_delete",
         [&](const Scratch &s) {
             return send("POST", "/api/orquideas_delete.php", {{"id", s.orquidea}});
         },
         entry_and_photos},
        {"DELETE orquideas/N",
         [&](const Scratch &s) {
             return send("DELETE", "/api/orquideas/" + std::to_string(s.orquidea), nullptr);
         },
         entry_and_photos},
        {"orquidea_upload_foto",
         [&](const Scratch &s) {
             return server->upload(token, std::to_string(s.orquidea), tiny_png(), "b.png");
         },
         photos},
        {"orquidea_foto_delete",
         [&](const Scratch &s) {
             return send("POST", "/api/orquidea_foto_delete.php", {{"id", s.foto}});
         },
         photos},
        {"DELETE orquidea-fotos/N",
         [&](const Scratch &s) {
             return send("DELETE", "/api/orquidea-fotos/" + std::to_string(s.foto), nullptr);
         },
         photos},
        {"posts_create",
         [&](const Scratch &) { return send("POST", "/api/posts_create.php", post_body("Uno")); }, posts},
        {"POST posts", [&](const Scratch &) { return send("POST", "/api/posts", post_body("Dos")); }, posts},
        {"posts_update",
         [&](const Scratch &s) {
             Json body = post_body("Tres");
             body["id"] = s.post;
             return send("POST", "/api/posts_update.php", body);
         },
         posts},
        {"PUT posts/N",
         [&](const Scratch &s) {
             return send("PUT", "/api/posts/" + std::to_string(s.post), post_body("Cuatro"));
         },
         posts},
        {"PATCH posts/N",
         [&](const Scratch &s) {
             return send("PATCH", "/api/posts/" + std::to_string(s.post), post_body("Cinco"));
         },
         posts},
        {"POST posts/N/update",
         [&](const Scratch &s) {
             return send("POST", "/api/posts/" + std::to_string(s.post) + "/update", post_body("Seis"));
         },
         posts},
        {"posts_delete",
         [&](const Scratch &s) {
             return send("POST", "/api/posts_delete.php", {{"id", s.post}});
         },
         posts},
        {"DELETE posts/N",
         [&](const Scratch &s) { return send("DELETE", "/api/posts/" + std::to_string(s.post), nullptr); },
         posts},
        {"admin_users_create",
         [&](const Scratch &s) {
             return send("POST", "/api/admin_users_create.php",
                         {{"nombre", "Luis"},
                          {"email", "luis" + std::to_string(s.admin) + "@zefa.test"},
                          {"password", "segura-123"}});
         },
         accounts},
        {"admin_users_update",
         [&](const Scratch &s) {
             return send("POST", "/api/admin_users_update.php",
                         {{"id", s.admin},
                          {"nombre", "Ana R."},
                          {"email", "ana-r" + std::to_string(s.admin) + "@zefa.test"},
                          {"activo", false}});
         },
         accounts},
        {"admin_users_delete",
         [&](const Scratch &s) {
             return send("POST", "/api/admin_users_delete.php", {{"id", s.admin}});
         },
         accounts},
        {"admin_login",
         [&](const Scratch &) {
             return server->post("/api/admin_login.php", {{"email", ServerFixture::kAdminEmail},
                                                          {"password", ServerFixture::kAdminPassword}});
         },
         {}},
        {"admin_master_check",
         [&](const Scratch &) {
             return send("POST", "/api/admin_master_check.php",
                         {{"password", ServerFixture::kMasterPassword}});
         },
         {}},
        // A write refused before it runs (no session) drops nothing.
        {"eventos_create without a session",
         [&](const Scratch &) {
             return server->post("/api/eventos_create.php", {{"nombre", "X"}, {"fecha", "2027-01-02"}});
         },
         {},
         401},
    };
    const auto db = open_database(*server);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the lists are read, because making the rows is itself a series of writes and
        // would drop what had just been kept.
        const Scratch scratch = make_scratch();
        const auto lists = watched(scratch);
        Reader reader(*server, token);
        for (const auto &read : lists) {
            ASSERT_EQ(reader.get(read.path).status, 200) << read.path;
            // Each list has to be kept before the write. If one were missing from the start, the
            // check after the write would take it for dropped.
            ASSERT_TRUE(server->app().lists.holds(read.kind, read.key)) << read.path;
        }
        const Reply reply = c.write(scratch);
        EXPECT_EQ(reply.status, c.status) << reply.raw;
        for (const auto &read : lists) {
            // For eventos_create this asks for the exhibition list to be gone and the other five
            // to be still there; for a login, for all six to be there.
            EXPECT_EQ(server->app().lists.holds(read.kind, read.key), !c.changes.contains(read.kind))
                << read.path;
        }
        // Then the content: dropped lists are built anew, and kept ones are served from memory and
        // have to match the database still. After an exhibition is deleted, its entry and photo
        // lists have no owner any more, and the expected answer is a 404.
        for (const auto &read : lists)
            reader.expect_tree_answer(*db, read);
    }
}

// ---- reads and writes at once --------------------------------------------------------------

/// The same server with the dropped lists built again after each write, as it serves.
class WritesWithRefills : public WriteDrops
{
protected:
    static void SetUpTestSuite()
    {
        // Hides the setup of the base fixture and leaves the refill option at its default; the
        // teardown is inherited.
        server = std::make_unique<ServerFixture>(true);
        token = server->unlocked_login();
    }
};

/// Writers and readers of the exhibition list at once.
void expect_reads_never_older_than_seen(const std::unique_ptr<ServerFixture> &server, const std::string &token)
{
    constexpr int kWriters = 4;
    constexpr int kWritesEach = 12;
    constexpr int kReaders = 4;
    std::atomic<bool> writing{true};
    std::atomic<int> stale{0};
    std::atomic<int> unseen{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            Reader reader(*server);
            std::size_t seen = 0;
            // The readers run for as long as there are writers, so the flag is cleared only after
            // the writers have been joined.
            while (writing) {
                const Reply reply = reader.get("/api/eventos_list.php");
                // An answer without items counts as length 0, so it is caught as older than any
                // list already seen.
                const std::size_t count = reply.body.value("items", Json::array()).size();
                // Only creations run: a list shorter than one already read is an old answer.
                if (reply.status != 200 || count < seen)
                    ++stale;
                // Keeps the longest list this reader has had. Taking the last count instead would
                // let one old answer lower the mark and hide the next.
                seen = std::max(seen, count);
            }
        });
    }
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            Reader reader(*server);
            for (int i = 0; i < kWritesEach; ++i) {
                const Reply created =
                    server->post("/api/eventos_create.php",
                                 {{"nombre", "Carrera " + std::to_string(w) + "-" + std::to_string(i)},
                                  {"fecha", "2028-02-02"}},
                                 token);
                EXPECT_EQ(created.status, 200) << created.raw;
                const auto id = created.body.value("id", std::int64_t{0});
                bool listed = false;
                // The creation has been answered, so the next read by the same writer has to
                // contain the new id, whatever the other 3 writers and the fills are doing. Each
                // of the 48 creations is checked like this.
                const Reply list = reader.get("/api/eventos_list.php");
                for (const auto &item : list.body["items"])
                    listed = listed || item["id"] == id;
                if (!listed)
                    ++unseen;
            }
        });
    }
    for (auto &thread : writers)
        thread.join();
    writing = false;
    for (auto &thread : readers)
        thread.join();
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(unseen, 0);
    // With all threads joined nothing writes any more, so the list can be compared byte for byte
    // with the database. An old answer left in memory by the race would show up here.
    const auto db = open_database(*server);
    Reader reader(*server);
    reader.expect_tree_answer(*db, eventos_read());
}

TEST_F(WriteDrops, ReadsNeverSeeAnAnswerOlderThanOneTheyHaveSeen)
{
    // Without refills, a dropped list is built by the next read that asks for it, so the race is
    // between reads and writes alone.
    expect_reads_never_older_than_seen(server, token);
}

TEST_F(WritesWithRefills, ReadsNeverSeeAnAnswerOlderThanOneTheyHaveSeen)
{
    // Here the rebuilds after each write join the race, and an answer they build must not hide a
    // later creation either.
    expect_reads_never_older_than_seen(server, token);
}

} // namespace
} // namespace zefa::test
