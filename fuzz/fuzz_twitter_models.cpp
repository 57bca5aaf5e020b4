// The Twitter client's tweet and user models on outside bytes (the service's
// answers): both are made from the same JSON, and everything they derive from
// it is asked for, the tweet's media and retweet included.
#include <QDateTime>
#include <QUrl>

#include "fuzz/FuzzSupport.h"
#include "sharesocial/RZTwitter.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTweetMedia.h"
#include "sharesocial/twitter/CLTwitterUser.h"

namespace {

void readUser(const std::shared_ptr<CLTwitterUser>& user)
{
    if (!user)
        return;
    (void)user->name();
    (void)user->screenName();
    (void)user->nameOrScreenName();
    (void)user->bio();
    (void)user->profileImageURL();
    (void)user->isVerified();
    (void)user->location();
    (void)user->profileUrl();
    (void)user->personalUrl();
    (void)user->tweetCount();
    (void)user->listedCount();
    (void)user->followingCount();
    (void)user->followerCount();
    (void)user->description();
}

void readTweet(const std::shared_ptr<CLTweet>& tweet, int depth)
{
    if (!tweet || depth > 4)
        return;
    (void)tweet->text();
    (void)tweet->date();
    (void)tweet->dateString();
    readUser(tweet->user());
    (void)tweet->isReply();
    (void)tweet->tweetId();
    if (const auto media = tweet->media()) {
        (void)media->hashTags();
        (void)media->urls();
        (void)media->hasUrls();
        (void)media->mentions();
        (void)media->textWithURLsExpanded();
    }
    (void)tweet->expandedText();
    (void)tweet->description();
    if (tweet->isRetweet())
        readTweet(tweet->retweetedTweet(), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tessaly::fuzz::startApplication(argc, argv);
    // The models read their JSON through the shared engine's converter, which
    // the application's Twitter sign-in gives it; without it every input
    // would make an empty model and nothing past the first line would run.
    CLTwitterEngine::sharedEngine()->setConverter(RZTwitter::jsonConverter());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tessaly::fuzz::bytesOf(data, size);
    readTweet(CLTweet::initWithJSONData(bytes), 0);
    readUser(CLTwitterUser::initWithJSONData(bytes));
    return 0;
}
