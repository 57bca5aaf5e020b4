/*
 * Runs the Twitter engine, user and direct message operations against a loopback HTTPS server and
 * checks both the requests that arrive and the values handed to the completion handlers. The
 * fixture points the shared engine at that server, with a JSON converter and an authorizer that
 * notes what it signs. A test sets canned answers by path, starts operations and waits until a
 * counter kept by its handlers reaches the expected number before it looks at results. Engine
 * hosts, authorizer and extra certificates outlive a test, so the fixture puts them back. Several
 * tests also compare the network usage count with its starting value.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>
#include <mutex>

#include "platform/image/ImageWriter.h"
#include "platform/net/HttpFetcher.h"
#include "platform/net/Json.h"
#include "sharesocial/twitter/CLDirectMessage.h"
#include "sharesocial/twitter/CLNetworkUsageController.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterUser.h"
#include "tests/platform/net/LoopbackHttpsServer.h"

using platform::NetworkError;
using namespace tessaly::test;

namespace {

// The PNG the upload carries: the platform's encoder's bytes.
QByteArray pngOf(const QImage& image)
{
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed encode is
    // recorded and the caller goes on with whatever is in bytes.
    QByteArray bytes;
    EXPECT_TRUE(platform::encodeImage(image, platform::ImageFileTypePNG, {}, &bytes));
    return bytes;
}

// Makes form bodies comparable whatever the order of their pairs: "a=1&b=2" and "b=2&a=1" give the
// same set. Values stay percent-encoded, so the encoding is checked too. A pair sent twice
// collapses into one and goes unnoticed, and an empty body gives a set holding one empty string.
QSet<QByteArray> formPairs(const QByteArray& body)
{
    const QList<QByteArray> pairs = body.split('&');
    return QSet<QByteArray>(pairs.begin(), pairs.end());
}

// A request as the authorizer saw it. The targets the server records start at the path, so the
// scheme can be checked only from the URL kept here.
struct SignedRequest {
    QByteArray method;
    QUrl url;
};

// A loopback service whose answers are set per path (the target up to its
// query); any other path answers an empty dictionary.
class OperationsTest : public ::testing::Test {
protected:
    // The certificates come first because both the server and the fetcher's trust in it depend on
    // them. The hosts are saved before they are replaced, since the engine is shared with other
    // tests.
    void SetUp() override
    {
        ASSERT_TRUE(testCertificates().ok) << "openssl could not make the test certificates";
        platform::HttpFetcher::setExtraCaCertificates({testCertificates().ca});
        // Cuts the query off before the lookup, so "/1/favorites.json?page=2" finds the answer
        // stored for "/1/favorites.json". The answer is copied out while the lock is still held,
        // because a test may replace entries while the server is running.
        server = std::make_unique<LoopbackHttpsServer>([this](const RecordedRequest& request) {
            const qsizetype query = request.target.indexOf('?');
            const QByteArray path = query < 0 ? request.target : request.target.left(query);
            std::lock_guard lock(answersMutex);
            const auto found = answers.find(path);
            return found != answers.end() ? found->second : CannedAnswer::json("{}");
        });
        ASSERT_TRUE(server->isListening());

        CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
        savedHosts = engine->hosts();
        // Only the REST host is replaced; the other hosts take the defaults of the struct, not the
        // saved values.
        CLTwitterHosts hosts;
        hosts.restAPI = server->authority();
        engine->setHosts(hosts);
        engine->setConverter(&platform::Json::parse);
        // Notes the method and URL, then adds a fixed header the server side can look for.
        // signedRequests has no lock, unlike answers, so this must run on the same thread as the
        // test that reads the list.
        engine->setAuthorizer([this](platform::HttpRequest& request) {
            signedRequests.append({request.HTTPMethod(), request.url()});
            request.setValue_forHTTPHeaderField("OAuth test", "Authorization");
        });
        // The baseline for the usage count. Tests compare with it rather than with zero, so a
        // count left by earlier work does not matter.
        countBefore = CLNetworkUsageController::sharedController()->count();
    }

    // The authorizer captures this fixture, so it has to be taken out of the shared engine before
    // the fixture is destroyed. The converter is a plain function that captures nothing and stays
    // set.
    void TearDown() override
    {
        CLTwitterEngine::sharedEngine()->setHosts(savedHosts);
        CLTwitterEngine::sharedEngine()->setAuthorizer({});
        platform::HttpFetcher::setExtraCaCertificates({});
    }

    // Replaces an earlier answer for the same path, which lets one test run an operation several
    // times with different outcomes. The path must come without a query: the server handler strips
    // it before the lookup, so a key containing "?" would never match.
    void answer(const QByteArray& path, const CannedAnswer& canned)
    {
        std::lock_guard lock(answersMutex);
        answers[path] = canned;
    }
    void answer(const QByteArray& path, const QByteArray& json, int status = 200)
    {
        answer(path, CannedAnswer::json(json, status));
    }

    // The number n is a total since the counter was created, not the calls still to come, so a
    // second operation on the same counter waits for 2. It is satisfied by more calls than n as
    // well; a test that must rule out extra calls settles and then compares the exact count.
    bool waitForCalls(const int& calls, int n = 1) { return spinUntil([&] { return calls >= n; }); }
    // Lets late answers (that must not come) arrive.
    static void settle() { spinUntil([] { return false; }, 100); }

    // Full targets with their queries, in the order the server recorded them. Operations started
    // together may arrive in any order, so tests that do that compare sets instead.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> list;
        for (const auto& request : server->requests())
            list.append(request.target);
        return list;
    }

    std::unique_ptr<LoopbackHttpsServer> server;
    std::mutex answersMutex;
    std::map<QByteArray, CannedAnswer> answers;
    QList<SignedRequest> signedRequests;
    CLTwitterHosts savedHosts;
    uint32_t countBefore = 0;
};

// The lookup answer for two users. It is returned whatever ids were asked for, so result sizes in
// these tests follow this text and not the request.
const char* const kUsers = R"([{"name": "Ann", "screen_name": "ann", "followers_count": 1},
                                {"name": "Bo", "screen_name": "bo", "followers_count": 2}])";

} // namespace

// Runs the operations one at a time from a table, so that the last request the server saw belongs
// to the current row. No answers are set, so each request gets an empty dictionary with status
// 200.
TEST_F(OperationsTest, EveryRowSendsItsMethodAndPathOverHttps)
{
    CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
    const auto ann = CLTwitterUser::initWithDictionary(
        platform::Json::parse(R"({"screen_name": "ann", "followers_count": 1})"));
    // The id ends up in the path of the delete row, "/1/direct_messages/destroy/77.json".
    const auto message = CLDirectMessage::initWithDictionary(platform::Json::parse(R"({"id": 77})"));
    int calls = 0;
    // Generic in its arguments, so one lambda fits handlers with different signatures. It counts a
    // call whether or not an error came with it; the error-only rows use onError, which also
    // demands that there is none.
    const auto count = [&](auto&&...) { ++calls; };
    const CLErrorHandler onError = [&](const std::optional<NetworkError>& error) {
        EXPECT_FALSE(error);
        ++calls;
    };

    // The operation is kept as a function and started later in the loop, so requests from
    // different rows cannot mix. Rows are signed unless they say otherwise; the profile image
    // download is the one that opts out.
    const struct {
        std::function<void()> run;
        QByteArray method;
        QByteArray target;
        bool isSigned = true;
    } rows[] = {
        {[&] { engine->getTimeLineWithCompletionHandler(count); }, "GET", "/1/statuses/home_timeline.json"},
        {[&] { engine->getMentionsWithCompletionHandler(count); }, "GET",
         "/1/statuses/mentions.json?include_entities=true"},
        {[&] { engine->getRetweetsOfMeWithCompletionHandler(count); }, "GET",
         "/1/statuses/retweets_of_me.json?include_entities=true"},
        {[&] { engine->getPendingFollowRequestsOfMeWithHandler(count); }, "GET", "/1/friendships/incoming.json"},
        {[&] { engine->getMyPendingFollowRequestsWithHandler(count); }, "GET", "/1/friendships/outgoing.json"},
        {[&] { engine->followUserWithScreenName_handler("ann", count); }, "POST", "/1/friendships/create.json"},
        {[&] { engine->stopFollowingUserWithScreenName_errorHandler("ann", onError); }, "POST",
         "/1/friendships/destroy.json"},
        {[&] { engine->getMyFavoritesPage_withCompletionHandler(QJsonValue(2), count); }, "GET",
         "/1/favorites.json?page=2"},
        {[&] { engine->getBlockedUsersWithCompletionHandler(count); }, "GET", "/1/blocks/blocking/ids.json"},
        {[&] {
             // With all four fields left out the request is still made. Only the method and path
             // are checked here; FormRowsSendTheirPairs checks what such a body holds.
             engine->updateProfileWithName_url_location_description_completionHandler({}, {}, {}, {}, count);
         },
         "POST", "/1/account/update_profile.json"},
        {[&] { engine->updateProfileImage_withErrorHandler(QImage(), onError); }, "POST",
         "/1/account/update_profile_image.json"},
        {[&] { ann->getTimelineWithHandler(count); }, "GET",
         "/1/statuses/user_timeline.json?include_entities=true&include_rts=true&screen_name=ann"},
        {[&] { ann->getProfileImageForImageSize_completionHandler("bigger", count); }, "GET",
         "/1/users/profile_image?screen_name=ann&size=bigger", false},
        {[&] { ann->getFavoritesPage_withCompletionHandler(QJsonValue(3), count); }, "GET",
         "/1/favorites/ann.json?page=3"},
        {[&] { ann->postReportSpamWithErrorHandler(onError); }, "POST", "/1/report_spam.json?screen_name=ann"},
        {[&] { ann->blockUserWithErrorHandler(onError); }, "POST", "/1/blocks/create.json"},
        {[&] { ann->unblockUserWithErrorHandler(onError); }, "DELETE",
         "/1/blocks/destroy.json?screen_name=ann&include_entities=true"},
        {[&] { CLTwitterUser::getCurrentUserWithCompletionHandler(count); }, "GET",
         "/1/account/verify_credentials.json"},
        {[&] { CLTwitterUser::getUserWithScreenName_completionHandler("ann", count); }, "GET",
         "/1/users/show.json?screen_name=ann&include_entities=true"},
        {[&] { CLTwitterUser::getUserWithId_completionHandler(QJsonValue(qint64(1050118621198921728)), count); },
         "GET", "/1/users/show.json?user_id=1050118621198921728&include_entities=true"},
        {[&] { CLTwitterUser::getUsersWithIdsCsv_completionHandler("12,34", count); }, "GET",
         "/1/users/lookup.json?user_id=12,34&include_entities=true"},
        {[&] { CLTwitterUser::searchForUserWithQuery_page_resultsHandler("new york", QJsonValue(1), count); }, "GET",
         "/1/users/search.json?q=new%20york&page=1"},
        {[&] { CLTwitterUser::isUserBlocked_completionHandler("ann", count); }, "GET",
         "/1/blocks/exists.json?screen_name=ann"},
        {[&] { message->deleteMessageWithErrorHandler(onError); }, "POST", "/1/direct_messages/destroy/77.json"},
        {[&] { CLDirectMessage::getDirectMessageWithId_completionHandler(QJsonValue(77), count); }, "GET",
         "/1/direct_messages/show/77.json?include_entities=true"},
        {[&] { CLDirectMessage::postDirectMessageToScreenName_withBody_completionHandler("ann", "hi", count); },
         "POST", "/1/direct_messages/new.json"},
    };
    int expectedCalls = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        // Sizes taken before the operation starts, so the checks below measure what this row alone
        // added.
        const qsizetype seen = server->requests().size();
        const qsizetype signedBefore = signedRequests.size();
        row.run();
        // The counter runs on over all rows, so the third row waits for a total of 3. Stopping
        // here on a timeout keeps a late call from being credited to the next row.
        ASSERT_TRUE(waitForCalls(calls, ++expectedCalls));
        const auto requests = server->requests();
        // Exactly one new request, which also makes requests.last() the row's own. For the blocked
        // users row it shows that an id answer of "{}" leads to no lookup.
        ASSERT_EQ(requests.size(), seen + 1);
        EXPECT_EQ(requests.last().method, row.method);
        EXPECT_EQ(requests.last().target, row.target);
        // By the time the handler has been called the usage count must be back at its start, so an
        // operation that raises it has to lower it again.
        EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
        // Checks both sides of an unsigned request: the authorizer was not asked and no header
        // went out. The continue skips the checks for signed rows, which would fail here.
        if (!row.isSigned) {
            EXPECT_EQ(signedRequests.size(), signedBefore);
            EXPECT_TRUE(requests.last().header("Authorization").isEmpty());
            continue;
        }
        EXPECT_EQ(requests.last().header("Authorization"), "OAuth test");
        ASSERT_EQ(signedRequests.size(), signedBefore + 1) << "every request is signed once";
        EXPECT_EQ(signedRequests.last().url.scheme(), "https");
        // An OAuth signature covers the method and the URL, so the method must already be set when
        // the authorizer runs. A request that was still a GET at that moment would show up here
        // for the POST and DELETE rows.
        EXPECT_EQ(signedRequests.last().method, row.method);
    }
}

// Starts five operations without waiting in between, so their arrival order is open. The bodies
// are therefore grouped by target and, where one target has several, searched rather than indexed.
TEST_F(OperationsTest, FormRowsSendTheirPairs)
{
    CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
    int calls = 0;
    const auto count = [&](auto&&...) { ++calls; };
    // Fields passed as null are left out of the body altogether, not sent empty: this call yields
    // just the location and include_entities, the next one include_entities alone.
    engine->updateProfileWithName_url_location_description_completionHandler({}, {}, "Oslo & Bergen", {}, count);
    engine->updateProfileWithName_url_location_description_completionHandler({}, {}, {}, {}, count);
    engine->updateProfileWithName_url_location_description_completionHandler(
        "Ann", QUrl("https://ann.example/a b"), "x", "é", count);
    CLDirectMessage::postDirectMessageToScreenName_withBody_completionHandler("bo", "a=b", count);
    engine->followUserWithScreenName_handler("ann", count);
    // Three profile updates, one message and one follow make 5 calls.
    ASSERT_TRUE(waitForCalls(calls, 5));

    QMap<QByteArray, QList<QSet<QByteArray>>> bodies;
    for (const auto& request : server->requests()) {
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
        bodies[request.target].append(formPairs(request.body));
    }
    const auto& profiles = bodies["/1/account/update_profile.json"];
    ASSERT_EQ(profiles.size(), 3);
    EXPECT_TRUE(profiles.contains(QSet<QByteArray>{"include_entities=true", "location=Oslo%20%26%20Bergen"}));
    EXPECT_TRUE(profiles.contains(QSet<QByteArray>{"include_entities=true"}));
    // Shows two layers of encoding on the URL. The space in "a b" is "%20" in the URL's own
    // encoded form, and encoding that text as a form value turns "%" into "%25", giving "a%2520b".
    // The "é" is sent as its two UTF-8 bytes, C3 A9.
    EXPECT_TRUE(profiles.contains(QSet<QByteArray>{"include_entities=true", "name=Ann",
                                                   "url=https%3A%2F%2Fann.example%2Fa%2520b", "location=x",
                                                   "description=%C3%A9"}));
    // value(0) gives an empty set when nothing arrived for that target, so a missing request fails
    // the comparison instead of reading out of range. The "=" inside the text has to become "%3D"
    // to stay apart from the one that separates name and value. Neither of these two forms carries
    // include_entities.
    EXPECT_EQ(bodies["/1/direct_messages/new.json"].value(0), (QSet<QByteArray>{"text=a%3Db", "screen_name=bo"}));
    EXPECT_EQ(bodies["/1/friendships/create.json"].value(0), QSet<QByteArray>{"screen_name=ann"});
}

// Reserved characters in a value must not change the shape of the address: a bare "&" would start
// a new parameter. So the name "a&b=c/d" has to arrive as "a%26b%3Dc%2Fd".
TEST_F(OperationsTest, ValuesInAddressesAreEncoded)
{
    int calls = 0;
    const auto count = [&](auto&&...) { ++calls; };
    const auto odd = CLTwitterUser::initWithDictionary(platform::Json::parse(R"({"screen_name": "a&b=c/d"})"));
    odd->getTimelineWithHandler(count);
    // Commas separate ids and stay as they are, while the rest is encoded: "1&x=2,3" becomes
    // "1%26x%3D2,3".
    CLTwitterUser::getUsersWithIdsCsv_completionHandler("1&x=2,3", count);
    // An id may also be a JSON string. Its slash is encoded and its dots are kept, giving
    // "..%2F9".
    CLTwitterUser::getUserWithId_completionHandler(QJsonValue("../9"), count);
    ASSERT_TRUE(waitForCalls(calls, 3));
    const QList<QByteArray> list = targets();
    // Compared as a set because the three requests run side by side and may arrive in any order.
    const QSet<QByteArray> sent(list.begin(), list.end());
    EXPECT_EQ(sent, (QSet<QByteArray>{
                        "/1/statuses/user_timeline.json?include_entities=true&include_rts=true&screen_name=a%26b%3Dc%2Fd",
                        "/1/users/lookup.json?user_id=1%26x%3D2,3&include_entities=true",
                        "/1/users/show.json?user_id=..%2F9&include_entities=true",
                    }));
}

// Takes the two-step operation, ids first and then a lookup of those ids, through three outcomes:
// no ids, two ids, and a failing first step. The calls counter runs on through all three.
TEST_F(OperationsTest, BlockedUsersLookUpTheIdsOrAnswerEmptyAtOnce)
{
    CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
    answer("/1/blocks/blocking/ids.json", "[]");
    int calls = 0;
    std::optional<QList<std::shared_ptr<CLTwitterUser>>> users;
    // Both results start as the opposite of what the first round expects, no list and an error, so
    // the checks pass only if the handler has set them.
    std::optional<NetworkError> error = NetworkError();
    const auto keep = [&](auto list, const std::optional<NetworkError>& e) {
        users = list;
        error = e;
        ++calls;
    };
    engine->getBlockedUsersWithCompletionHandler(keep);
    ASSERT_TRUE(waitForCalls(calls));
    // The handler has already been called here; the pause gives an unwanted lookup time to reach
    // the server before the targets are compared.
    settle();
    EXPECT_EQ(targets(), QList<QByteArray>{"/1/blocks/blocking/ids.json"}) << "no lookup for no ids";
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->isEmpty());
    EXPECT_FALSE(error);

    answer("/1/blocks/blocking/ids.json", "[12, 34]");
    answer("/1/users/lookup.json", kUsers);
    engine->getBlockedUsersWithCompletionHandler(keep);
    ASSERT_TRUE(waitForCalls(calls, 2));
    // The numbers of the id list are joined with commas, so [12, 34] becomes "12,34".
    EXPECT_EQ(targets().last(), "/1/users/lookup.json?user_id=12,34&include_entities=true");
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 2);
    // Users keep the order of the lookup answer, so index 1 is the second entry.
    EXPECT_EQ(users->at(1)->screenName(), "bo");

    answer("/1/blocks/blocking/ids.json", "{}", 401);
    const qsizetype before = server->requests().size();
    engine->getBlockedUsersWithCompletionHandler(keep);
    ASSERT_TRUE(waitForCalls(calls, 3));
    settle();
    EXPECT_EQ(server->requests().size(), before + 1) << "no lookup after a failed first step";
    // A failure gives no list at all, which callers can tell from the empty list they get when
    // nobody is blocked.
    EXPECT_FALSE(users);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 401);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
}

// An answer without an "ids" key is not treated as a failure: the handler gets neither a list nor
// an error. Callers must therefore test the list itself and not conclude from a missing error that
// it is there.
TEST_F(OperationsTest, IdListHandlerGetsTheIdsOrNothing)
{
    CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
    answer("/1/friendships/incoming.json", R"({"ids": [1, 1050118621198921728], "next_cursor": 0})");
    answer("/1/friendships/outgoing.json", R"({"cursor": 0})");
    int calls = 0;
    // outgoing starts as an empty array, not as nothing, so the later check proves that the
    // handler cleared it.
    std::optional<QJsonArray> incoming, outgoing = QJsonArray();
    std::optional<NetworkError> outgoingError;
    engine->getPendingFollowRequestsOfMeWithHandler([&](auto ids, const auto&) {
        incoming = ids;
        ++calls;
    });
    engine->getMyPendingFollowRequestsWithHandler([&](auto ids, const auto& e) {
        outgoing = ids;
        outgoingError = e;
        ++calls;
    });
    ASSERT_TRUE(waitForCalls(calls, 2));
    ASSERT_TRUE(incoming);
    ASSERT_EQ(incoming->size(), 2);
    // The id is larger than 32 bits can hold and has to come through the converter unchanged.
    EXPECT_EQ(incoming->at(1).toInteger(), 1050118621198921728);
    EXPECT_FALSE(outgoing);
    EXPECT_FALSE(outgoingError);
}

// Covers the cursor based id pages and the lookup that follows them: a page longer than one lookup
// takes, a page without ids, and a page that fails.
TEST_F(OperationsTest, FollowerPagesLookUpTheFirstHundredIds)
{
    // The ids are 1001 to 1250. The lookup asks for the first 100, 1001 to 1100, and the other 150
    // are not requested.
    QJsonArray ids;
    for (int i = 1; i <= 250; ++i)
        ids.append(1000 + i);
    answer("/1/followers/ids.json",
           QJsonDocument(QJsonObject{{"ids", ids}, {"next_cursor", qint64(1374004777531007833)}}).toJson());
    answer("/1/users/lookup.json", kUsers);
    const auto ann = CLTwitterUser::initWithDictionary(platform::Json::parse(R"({"screen_name": "ann"})"));

    int calls = 0;
    std::optional<QList<std::shared_ptr<CLTwitterUser>>> users;
    QJsonValue nextCursor;
    std::optional<NetworkError> error;
    // Overwrites all three results on each call, so the checks after a wait always concern the
    // latest page.
    const CLTwitterUser::CursorHandler keep = [&](auto list, const QJsonValue& cursor, const auto& e) {
        users = list;
        nextCursor = cursor;
        error = e;
        ++calls;
    };
    // Without a cursor the request asks for the first page with "cursor=-1".
    ann->getFollowersAtCursorPosition_completionHandler(std::nullopt, keep);
    ASSERT_TRUE(waitForCalls(calls));
    QStringList first100;
    for (int i = 1; i <= 100; ++i)
        first100.append(QString::number(1000 + i));
    EXPECT_EQ(targets(), (QList<QByteArray>{"/1/followers/ids.json?cursor=-1&screen_name=ann",
                                            "/1/users/lookup.json?user_id=" + first100.join(',').toUtf8() +
                                                "&include_entities=true"}));
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size(), 2);
    // The cursor is odd and above 2^53, so a double cannot hold it. The comparison succeeds only
    // if it stays a 64-bit integer from parsing to the handler.
    EXPECT_EQ(nextCursor.toInteger(), 1374004777531007833);
    EXPECT_FALSE(error);

    // A page without ids still looks up (nothing); a failed lookup reports its error.
    answer("/1/friends/ids.json", R"({"ids": [], "next_cursor": 0})");
    answer("/1/users/lookup.json", "{}", 404);
    // A cursor beyond 32 bits, which must appear in the address in full.
    ann->getFollowingAtCursorPosition_completionHandler(qint64(5000000000), keep);
    ASSERT_TRUE(waitForCalls(calls, 2));
    const auto sent = targets();
    // The first round's requests are still in the list, so the two of this round are counted from
    // the end.
    EXPECT_EQ(sent.at(sent.size() - 2), "/1/friends/ids.json?cursor=5000000000&screen_name=ann");
    // The lookup goes out with an empty user_id here, unlike getUsersWithIds, which answers at
    // once for an empty list.
    EXPECT_EQ(sent.last(), "/1/users/lookup.json?user_id=&include_entities=true");
    EXPECT_FALSE(users);
    // When the lookup fails the handler gets no cursor either, even though the id page had arrived
    // with a next_cursor of 0.
    EXPECT_TRUE(nextCursor.isUndefined());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 404);

    // A failed id page makes no lookup.
    answer("/1/friends/ids.json", "{}", 500);
    const qsizetype before = server->requests().size();
    ann->getFollowingAtCursorPosition_completionHandler(std::nullopt, keep);
    ASSERT_TRUE(waitForCalls(calls, 3));
    settle();
    EXPECT_EQ(server->requests().size(), before + 1);
    EXPECT_EQ(error->code(), 500);
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
}

// An empty id list is answered without a request and before the function returns, so callers must
// be ready for their handler to run inside the call.
TEST_F(OperationsTest, UsersWithNoIdsAnswerAtOnce)
{
    bool called = false;
    CLTwitterUser::getUsersWithIds_completionHandler({}, [&](auto list, const auto& e) {
        called = true;
        // Inside a lambda ASSERT_TRUE leaves only the lambda. Setting called first keeps the check
        // below about whether the handler ran at all.
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->isEmpty());
        EXPECT_FALSE(e);
    });
    // Checked with no wait in between, which is what proves the handler ran synchronously.
    EXPECT_TRUE(called);
    settle();
    EXPECT_TRUE(server->requests().isEmpty());

    int calls = 0;
    CLTwitterUser::getUsersWithIds_completionHandler(QJsonArray{12, 34}, [&](auto, const auto&) { ++calls; });
    ASSERT_TRUE(waitForCalls(calls));
    EXPECT_EQ(targets(), QList<QByteArray>{"/1/users/lookup.json?user_id=12,34&include_entities=true"});
}

// The answer is taken as "blocked" unless the request fails or the body has an "error" key. A null
// under that key is enough for false, while a body that is not JSON but comes with status 200
// counts as true.
TEST_F(OperationsTest, BlockTestIsFalseOnFailureOrError)
{
    const struct {
        QByteArray body;
        int status;
        bool blocked;
    } cases[] = {
        {R"({"screen_name": "ann", "followers_count": 1})", 200, true},
        {R"({"error": "You are not blocking this user."})", 200, false},
        {R"({"error": null})", 200, false},
        {"{}", 404, false},
        {"not json", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        answer("/1/blocks/exists.json", c.body, c.status);
        int calls = 0;
        // Starts as the opposite of the expected value, so the check passes only through the
        // handler's own write.
        bool blocked = !c.blocked;
        CLTwitterUser::isUserBlocked_completionHandler("ann", [&](bool value) {
            blocked = value;
            ++calls;
        });
        ASSERT_TRUE(waitForCalls(calls));
        EXPECT_EQ(blocked, c.blocked);
    }
}

// Compares the whole multipart body with one built here, so a change in headers, line breaks or
// image encoding fails the test.
TEST_F(OperationsTest, ProfilePictureArrivesByteForByte)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    int calls = 0;
    CLTwitterEngine::sharedEngine()->updateProfileImage_withErrorHandler(picture, [&](const auto& e) {
        EXPECT_FALSE(e);
        ++calls;
    });
    ASSERT_TRUE(waitForCalls(calls));
    const RecordedRequest request = server->requests().last();
    const QByteArray type = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    ASSERT_TRUE(type.startsWith(prefix));
    // The boundary is read from the request's own header, since the body cannot be predicted
    // without it.
    const QByteArray b = type.mid(prefix.size());
    // "--" and the boundary open the part, and the same with a trailing "--" closes the body. The
    // line break before the closing delimiter belongs to the delimiter, not to the image, so it
    // follows the PNG bytes directly.
    const QByteArray expected = "--" + b +
                                "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"./image.png\"\r\n"
                                "Content-Type: application/octet-stream\r\n\r\n" +
                                pngOf(picture) + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
    // The length covers the full body with its delimiters and part headers, not just the image.
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(expected.size()));
}

TEST_F(OperationsTest, ProfileImageDownloadIsDecodedUnsigned)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    CannedAnswer png;
    png.headers = {{"Content-Type", "image/png"}};
    png.body = pngOf(picture);
    // Stored without a query, so it answers the request whatever name and size it asks for.
    answer("/1/users/profile_image", png);
    const auto ann = CLTwitterUser::initWithDictionary(platform::Json::parse(R"({"screen_name": "ann"})"));
    int calls = 0;
    QImage image;
    ann->getProfileImageForImageSize_completionHandler("normal", [&](const QImage& i, const auto& e) {
        EXPECT_FALSE(e);
        image = i;
        ++calls;
    });
    ASSERT_TRUE(waitForCalls(calls));
    EXPECT_EQ(image.size(), QSize(2, 2));

    // Bytes that cannot be decoded, sent with status 200, give a null image and no error. Callers
    // have to test the image itself.
    answer("/1/users/profile_image", "not a picture");
    ann->getProfileImageForImageSize_completionHandler("normal", [&](const QImage& i, const auto& e) {
        EXPECT_FALSE(e);
        image = i;
        ++calls;
    });
    ASSERT_TRUE(waitForCalls(calls, 2));
    // image still held the 2 by 2 picture from the first download, so a null image shows that the
    // second handler replaced it.
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(signedRequests.isEmpty());
}

// Received and sent messages are fetched separately and handed over as one list, newest first by
// creation time, in a single call.
TEST_F(OperationsTest, MergedMessagesComeNewestFirst)
{
    // Builds one message whose hour sets its place in the order: dm(11, "11") was created at 11:00
    // and belongs between dm(10, "10") and dm(12, "12").
    const auto dm = [](int id, const char* hour) {
        return QByteArray(R"({"id": )") + QByteArray::number(id) + R"(, "created_at": "Wed Aug 27 )" + hour +
               R"(:00:00 +0000 2008", "text": "m"})";
    };
    // The first two cases differ only in the delay, which makes the received list come last; the
    // result must stay 12, 11, 10. In the last case message 5 has no creation time and sorts
    // behind the dated 7 and 6.
    const struct {
        QByteArray received;
        QByteArray sent;
        int receivedDelayMs;
        QList<qint64> ids;
    } cases[] = {
        {"[" + dm(10, "10") + "," + dm(12, "12") + "]", "[" + dm(11, "11") + "]", 0, {12, 11, 10}},
        {"[" + dm(10, "10") + "," + dm(12, "12") + "]", "[" + dm(11, "11") + "]", 200, {12, 11, 10}},
        {"[]", "[" + dm(1, "08") + "," + dm(2, "09") + "]", 0, {2, 1}},
        {"[]", "[]", 0, {}},
        {R"([{"id": 5}, )" + dm(6, "06") + "]", "[" + dm(7, "07") + "]", 0, {7, 6, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received.toStdString());
        CannedAnswer received = CannedAnswer::json(c.received);
        received.delayMs = c.receivedDelayMs;
        answer("/1/direct_messages.json", received);
        answer("/1/direct_messages/sent.json", c.sent);
        int calls = 0;
        QList<qint64> ids;
        CLTwitterEngine::sharedEngine()->getRecentDirectMessagesWithCompletionHandler(
            [&](auto list, const auto& e) {
                // Counted before the assertions, because a failing ASSERT_TRUE leaves the lambda
                // and the wait below would otherwise run out as well.
                ++calls;
                EXPECT_FALSE(e);
                ASSERT_TRUE(list);
                for (const auto& message : *list)
                    ids.append(message->messageId().toInteger());
            });
        ASSERT_TRUE(waitForCalls(calls));
        // Two requests stand behind one operation, so the pause would reveal a handler that is
        // called once for each of them.
        settle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
}

namespace {
// Has to be global because Qt takes the message handler as a plain function pointer, which cannot
// capture anything.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { g_log.append(message); }
} // namespace

// Both requests fail, yet the handler may be called only once. Either can fail first, so both
// status codes are accepted, while the reasons in both bodies must reach the log.
TEST_F(OperationsTest, MergedMessagesReportOneFailureOnce)
{
    // The service's reasons, which the listing logs.
    answer("/1/direct_messages.json", "{\"errors\":\"rate limited\"}", 401);
    answer("/1/direct_messages/sent.json", "{\"errors\":\"over capacity\"}", 500);
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    int calls = 0;
    std::optional<NetworkError> error;
    CLTwitterEngine::sharedEngine()->getRecentDirectMessagesWithCompletionHandler([&](auto list, const auto& e) {
        ++calls;
        EXPECT_FALSE(list);
        error = e;
    });
    ASSERT_TRUE(waitForCalls(calls));
    // The handler may run after the first failure, with the other request still on its way.
    // Waiting for both, and then a little longer, lets the second reason be logged before the
    // checks.
    spinUntil([&] { return server->requests().size() == 2; });
    settle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->code() == 401 || error->code() == 500);
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
    qInstallMessageHandler(previous);
    // contains compares whole entries, so the body must have been logged as a line of its own with
    // nothing added. On a mismatch the full log is printed.
    EXPECT_TRUE(g_log.contains("{\"errors\":\"rate limited\"}")) << g_log.join('|').toStdString();
    EXPECT_TRUE(g_log.contains("{\"errors\":\"over capacity\"}")) << g_log.join('|').toStdString();
}
