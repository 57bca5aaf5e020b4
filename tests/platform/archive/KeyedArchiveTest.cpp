/*
 * Tests the keyed archiver and unarchiver in three directions: writing and reading back, writing
 * for Python's plistlib to inspect, and reading what plistlib wrote. The round trips alone would
 * miss a mistake made alike on both sides, which is why the Python script, and so python3, is
 * needed. TestNode and TestLeaf play the model classes; the fixture registers them before each
 * test and resets the counter of decoded nodes. Further tests cover typed keys, allow lists,
 * nesting limits, shared objects and the index set's range arithmetic.
 */
#include "platform/KeyedArchive.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string_view>
#include <limits>

using namespace platform;
using tessaly::test::freshDir;
using tessaly::test::readFile;
using tessaly::test::runProgram;
using tessaly::test::writeFile;

namespace {

// Holds the value classes only. Tests that read model objects name TestNode themselves.
const QStringList kValueClasses{u"NSString"_qs, u"NSNumber"_qs,  u"NSData"_qs,  u"NSArray"_qs,
                                u"NSDictionary"_qs, u"NSValue"_qs, u"NSColor"_qs, u"NSFont"_qs,
                                u"NSIndexSet"_qs, u"NSAttributedString"_qs};

// Built from the source directory fixed at compile time, so the tests can run from any working
// directory.
QString tool() { return QStringLiteral(TESSALY_SOURCE_DIR "/tests/platform/archive/archive_tool.py"); }

// The archive as Python's plistlib reads it.
QJsonObject pythonDump(const QByteArray& archive)
{
    const QString path = freshDir(u"dump"_qs) + u"/a.plist"_qs;
    // Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one. After a failure the function carries on and usually ends with an
    // empty object.
    EXPECT_TRUE(writeFile(path, archive));
    QByteArray out, err;
    const int rc = runProgram(u"python3"_qs, {tool(), u"dump"_qs, path}, &out, &err);
    EXPECT_EQ(rc, 0) << err.toStdString();
    return QJsonDocument::fromJson(out).object();
}

// A model class of the tests: nested children, a partner that may be shared,
// and one key of every typed kind.
class TestNode : public Codable {
public:
    QString name;
    qint32 number = 0;
    qint64 big = 0;
    double ratio = 0;
    float scale = 0;
    bool flag = false;
    QByteArray bytes;
    QPointF origin;
    QSizeF extent;
    QRectF frame;
    std::vector<std::shared_ptr<TestNode>> children;
    std::shared_ptr<TestNode> partner;
    // Both flags are set only while decoding. A null partner and a missing key leave the same null
    // pointer in partner, so the difference has to be recorded here.
    bool sawNullPartner = false;
    bool sawNoPartner = false;

    // Counts calls of initWithCoder, including those made for a TestLeaf. Tests use it to show
    // that a shared object is decoded once and that a refused one is never started.
    static int made;

    QString archiveClassName() const override { return u"TestNode"_qs; }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject_forKey(name, u"name"_qs);
        coder.encodeInt32_forKey(number, u"number"_qs);
        coder.encodeInt64_forKey(big, u"big"_qs);
        coder.encodeDouble_forKey(ratio, u"ratio"_qs);
        coder.encodeFloat_forKey(scale, u"scale"_qs);
        coder.encodeBool_forKey(flag, u"flag"_qs);
        coder.encodeBytes_forKey(bytes, u"bytes"_qs);
        coder.encodePoint_forKey(origin, u"origin"_qs);
        coder.encodeSize_forKey(extent, u"extent"_qs);
        coder.encodeRect_forKey(frame, u"frame"_qs);
        coder.encodeObject_forKey(ArchiveValue::arrayOfObjects(children), u"children"_qs);
        // Written even when null, which stores a reference to $null and keeps the key present.
        coder.encodeObject_forKey(partner, u"partner"_qs);
        // The format uses $class itself to point at an object's class, so a model key of that name
        // must be escaped. It is stored as $$class and decoded below under its plain name.
        coder.encodeObject_forKey(u"escaped"_qs, u"$class"_qs);
    }

    static std::shared_ptr<Codable> initWithCoder(KeyedUnarchiver& coder)
    {
        // Counted before any key is read, so a decode that fails later still shows up.
        ++made;
        auto n = std::make_shared<TestNode>();
        n->name = coder.decodeObjectOfClass_forKey(u"NSString"_qs, u"name"_qs).toString();
        n->number = coder.decodeInt32ForKey(u"number"_qs);
        n->big = coder.decodeInt64ForKey(u"big"_qs);
        n->ratio = coder.decodeDoubleForKey(u"ratio"_qs);
        n->scale = coder.decodeFloatForKey(u"scale"_qs);
        n->flag = coder.decodeBoolForKey(u"flag"_qs);
        n->bytes = coder.decodeBytesForKey(u"bytes"_qs);
        n->origin = coder.decodePointForKey(u"origin"_qs);
        n->extent = coder.decodeSizeForKey(u"extent"_qs);
        n->frame = coder.decodeRectForKey(u"frame"_qs);
        // The list names the container as well as the element class. A TestLeaf passes as a
        // TestNode through its registered ancestry.
        n->children = coder.decodeObjectOfClasses_forKey({u"NSArray"_qs, u"TestNode"_qs}, u"children"_qs)
                          .objectsAs<TestNode>();
        n->partner = coder.decodeObjectOfClass_forKey<TestNode>(u"TestNode"_qs, u"partner"_qs);
        n->sawNullPartner = coder.isNullForKey(u"partner"_qs);
        n->sawNoPartner = !coder.containsValueForKey(u"partner"_qs);
        // A factory has no other way to report a problem: it marks the coder as failed, and the
        // object it still returns is not to be relied on.
        if (coder.decodeObjectOfClass_forKey(u"NSString"_qs, u"$class"_qs).toString() != u"escaped")
            coder.failWithError(u"escaped key lost"_qs);
        return n;
    }

    static void registerArchiveClass()
    {
        // A function-local static is initialised once per process, so SetUp can call this before
        // each test without registering the name twice.
        static const bool once = [] {
            KeyedArchiveRegistry::registerClass(u"TestNode"_qs, &TestNode::initWithCoder);
            return true;
        }();
        (void)once;
    }
};

int TestNode::made = 0;

// A subclass registered with its ancestry: allowing TestNode admits it.
class TestLeaf : public TestNode {
public:
    QString archiveClassName() const override { return u"TestLeaf"_qs; }
    // Runs from the class itself up to the root. The archive stores it in this order under
    // $classes.
    QStringList archiveClassChain() const override { return {u"TestLeaf"_qs, u"TestNode"_qs, u"NSObject"_qs}; }
    static void registerArchiveClass()
    {
        static const bool once = [] {
            // The second argument names the superclasses used when reading, so that an allow list
            // with TestNode alone also admits a leaf.
            KeyedArchiveRegistry::registerClass(u"TestLeaf"_qs, {u"TestNode"_qs}, [](KeyedUnarchiver& c) {
                // Decodes a plain TestNode first and then copies its fields into a new leaf. The
                // leaf itself is made without initWithCoder, so decoding one raises the counter by
                // one and not by two.
                auto base = std::static_pointer_cast<TestNode>(TestNode::initWithCoder(c));
                auto leaf = std::make_shared<TestLeaf>();
                static_cast<TestNode&>(*leaf) = *base;
                return std::static_pointer_cast<Codable>(leaf);
            });
            return true;
        }();
        (void)once;
    }
};

class KeyedArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration has to come before any decode, since the reader finds the factory by class
        // name.
        TestNode::registerArchiveClass();
        TestLeaf::registerArchiveClass();
        TestNode::made = 0;
    }
};

AttributedString sampleText()
{
    AttributedString t;
    t.string = u"Bold plain bold \u00e9"_qs;
    const ArchiveDictionary bold{{u"NSFont"_qs, ArchiveValue(Font{u"Helvetica-Bold"_qs, 14, 16})},
                                 {u"NSColor"_qs, ArchiveValue(Color::deviceRGB(1, 0, 0))}};
    // The run lengths 5, 6 and 6 add up to the 17 UTF-16 units of the string. The first and last
    // runs have equal attributes, so three runs need only two distinct dictionaries, which the
    // layout test counts.
    t.runs = {{5, bold}, {6, {}}, {6, bold}};
    return t;
}

} // namespace

TEST_F(KeyedArchiveTest, EveryValueKindRoundTrips)
{
    // Four ranges: 0 to 2, 7, 300 to 301, and 2^40. The last lies beyond 32 bits, so a narrowing
    // anywhere on the way would show.
    const IndexSet several = IndexSet::fromIndexes({0, 1, 2, 7, 300, 301, quint64(1) << 40});
    IndexSet one;
    // The indexes 5 to 7 as a single range. One range is stored as a location and a length,
    // several as packed bytes, so each form needs its own case.
    one.addRange(5, 3);
    AttributedString single;
    single.string = u"one run"_qs;
    single.runs = {{7, {{u"NSFont"_qs, ArchiveValue(Font{u"Times-Roman"_qs, 12.5, 0})}}}};
    // Combines nesting, a null element and data that begins with a zero byte. The explicit length
    // 2 is needed because a C string would end at that byte.
    const ArchiveArray mixed{u"a"_qs, ArchiveValue::integer(1), ArchiveValue::real(2.5), ArchiveValue::boolean(false),
                             ArchiveValue::array({ArchiveValue::data(QByteArray("\0x", 2))}), ArchiveValue()};

    const std::vector<std::pair<const char*, ArchiveValue>> cases = {
        {"string", ArchiveValue(u"Caf\u00e9 \u2603 \U0001F600"_qs)},
        {"empty string", ArchiveValue(u""_qs)},
        {"mutable string", ArchiveValue::mutableString(u"grows"_qs)},
        {"zero", ArchiveValue::integer(0)},
        {"negative", ArchiveValue::integer(-1)},
        {"int64 min", ArchiveValue::integer(std::numeric_limits<qint64>::min())},
        {"int64 max", ArchiveValue::integer(std::numeric_limits<qint64>::max())},
        {"real", ArchiveValue::real(0.1)},
        {"negative zero", ArchiveValue::real(-0.0)},
        {"huge real", ArchiveValue::real(1e300)},
        {"float", ArchiveValue::floatNumber(0.1f)},
        {"yes", ArchiveValue::boolean(true)},
        {"no", ArchiveValue::boolean(false)},
        {"data", ArchiveValue::data(QByteArray("\x00\xff\x7f", 3))},
        {"empty data", ArchiveValue::data({})},
        {"array", ArchiveValue(mixed)},
        {"mutable array", ArchiveValue::array(mixed, true)},
        {"empty array", ArchiveValue(ArchiveArray{})},
        {"dictionary", ArchiveValue::dictionary({{u"k"_qs, ArchiveValue::integer(3)}, {u"$dollar"_qs, u"v"_qs},
                                                 {u""_qs, ArchiveValue(mixed)}},
                                                true)},
        {"point", ArchiveValue::point({1.5, -2})},
        {"size", ArchiveValue::size({640, 480})},
        {"rect", ArchiveValue::rect({0.1, -3, 100, 1e-7})},
        {"device colour", ArchiveValue(Color::deviceRGB(0.1, 1.0 / 3, 0.5, 0.25))},
        {"calibrated colour", ArchiveValue(Color::calibratedRGB(1, 0.5, 0))},
        {"grey", ArchiveValue(Color::white(0.75, 0.5))},
        {"font", ArchiveValue(Font{u"Lucida Grande"_qs, 13, 16})},
        {"empty index set", ArchiveValue(IndexSet())},
        {"one range", ArchiveValue(one)},
        {"several ranges", ArchiveValue::indexSet(several, true)},
        {"plain text", ArchiveValue(AttributedString{u"no attributes"_qs, {}})},
        {"one run", ArchiveValue(single)},
        {"several runs", ArchiveValue::attributedString(sampleText(), true)},
    };
    for (const auto& [what, value] : cases) {
        SCOPED_TRACE(what);
        const QByteArray data = KeyedArchiver::archivedDataWithRootObject(value);
        ASSERT_TRUE(data.startsWith("bplist00"));
        QString error;
        const ArchiveValue back = KeyedUnarchiver::unarchiveObjectWithData(data, kValueClasses, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(back, value);
        // Checked as well as equality so that a mutable string or array must come back under its
        // mutable class name.
        EXPECT_EQ(back.className(), value.className());
        // The XML form reads back the same (libplist's XML writer drops the
        // sign of zero).
        if (std::string_view(what) != "negative zero") {
            EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(
                      KeyedArchiver::archivedDataWithRootObject(value, PlistFormat::Xml), kValueClasses),
                      value);
        }
    }
    // A float widens to about 0.10000000149 and not to the double 0.1, so the number must keep the
    // float's own value.
    EXPECT_EQ(ArchiveValue::floatNumber(0.1f).toDouble(), double(0.1f));
}

TEST_F(KeyedArchiveTest, PlistlibReadsTheStandardLayout)
{
    // The class counts and references checked below follow from exactly these entries, so a new
    // entry may mean new numbers there.
    const ArchiveDictionary root{
        {u"name"_qs, u"x"_qs},
        {u"again"_qs, u"x"_qs},
        {u"mutable"_qs, ArchiveValue::mutableString(u"m"_qs)},
        {u"negative"_qs, ArchiveValue::integer(-5)},
        {u"list"_qs, ArchiveValue(QStringList{u"a"_qs, u"b"_qs})},
        {u"other list"_qs, ArchiveValue(QStringList{u"c"_qs})},
        {u"at"_qs, ArchiveValue::point({1.5, 2})},
        {u"colour"_qs, ArchiveValue(Color::deviceRGB(0.5, 0.25, 1, 1))},
        {u"grey"_qs, ArchiveValue(Color::white(0.5))},
        {u"font"_qs, ArchiveValue(Font{u"Arial"_qs, 12, 16})},
        {u"one"_qs, ArchiveValue(IndexSet::fromIndexes({4}))},
        {u"several"_qs, ArchiveValue(IndexSet::fromIndexes({1, 200, 201, 202}))},
        {u"text"_qs, ArchiveValue(sampleText())},
    };
    const QJsonObject dump = pythonDump(KeyedArchiver::archivedDataWithRootObject(ArchiveValue(root)));
    // An empty object means that the script failed or that its output was not JSON; the checks
    // below would then say little.
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_TRUE(dump["binary"].toBool());
    EXPECT_EQ(dump["archiver"].toString(), "NSKeyedArchiver");
    EXPECT_EQ(dump["version"].toInt(), 100000);
    // Slot 0 is taken by $null, so the root is the first real object, at 1.
    EXPECT_EQ(dump["top"].toObject()["root"].toObject()["uid"].toInt(), 1);
    const QJsonArray objects = dump["objects"].toArray();
    EXPECT_EQ(objects[0].toString(), "$null");

    // Every class described once, each object pointing at its description.
    QStringList names;
    for (const auto& n : dump["classNames"].toArray())
        names.append(n.toString());
    // A set drops duplicates, so the sizes agree only if no class name is described twice.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << names.join(u',').toStdString();
    const QJsonObject uses = dump["classUses"].toObject();
    EXPECT_EQ(uses["NSDictionary"].toInt(), 3); // the root and the text's two distinct runs
    EXPECT_EQ(uses["NSMutableArray"].toInt(), 2);
    EXPECT_EQ(uses["NSMutableString"].toInt(), 1);
    // The device colour, the grey, and the one red that both bold runs of the text share.
    EXPECT_EQ(uses["NSColor"].toInt(), 3);
    EXPECT_EQ(uses["NSIndexSet"].toInt(), 2);
    EXPECT_EQ(uses["NSAttributedString"].toInt(), 1);

    // Follows a reference of the form {"uid": n} into the object table. Small numbers and booleans
    // sit in place and are read directly, without it.
    auto objectAt = [&](const QJsonValue& ref) { return objects[ref.toObject()["uid"].toInt()]; };
    const QJsonObject top = objects[1].toObject();
    QHash<QString, QJsonValue> fields;
    // A dictionary is stored as two parallel arrays of references, where the key at position i
    // belongs to the value at position i.
    const QJsonArray keys = top["NS.keys"].toArray(), values = top["NS.objects"].toArray();
    ASSERT_EQ(keys.size(), values.size());
    for (int i = 0; i < keys.size(); ++i)
        fields.insert(objectAt(keys[i]).toString(), objectAt(values[i]));

    EXPECT_EQ(fields["name"], "x");
    // Equal strings are written once.
    QHash<QString, int> valueUid;
    // Keeps the reference numbers this time and not the values, since two separate copies of "x"
    // would also compare equal as values.
    for (int i = 0; i < keys.size(); ++i)
        valueUid.insert(objectAt(keys[i]).toString(), values[i].toObject()["uid"].toInt());
    EXPECT_EQ(valueUid["name"], valueUid["again"]);
    EXPECT_EQ(fields["negative"].toInt(), -5);
    // A mutable string is an object of its own with the text under NS.string, unlike a plain
    // string, which is stored directly in the table.
    EXPECT_EQ(fields["mutable"].toObject()["NS.string"].toString(), "m");
    EXPECT_EQ(fields["at"].toObject()["NS.special"].toInt(), 1);
    EXPECT_EQ(fields["at"].toObject()["NS.pointval"].toString(), "{1.5, 2}");
    const QJsonObject colour = fields["colour"].toObject();
    EXPECT_EQ(colour["NSColorSpace"].toInt(), 2);
    // The length 13 is the twelve characters of the text and the NUL that ends it, which is part
    // of the stored data. The grey below has 5 and 1 in the same way.
    EXPECT_EQ(colour["NSRGB"].toObject()["data"].toString(), QByteArray("0.5 0.25 1 1\0", 13).toHex());
    EXPECT_EQ(colour["NSComponents"].toObject()["data"].toString(), QByteArray("0.5 0.25 1 1\0", 13).toHex());
    EXPECT_EQ(fields["grey"].toObject()["NSWhite"].toObject()["data"].toString(), QByteArray("0.5 1\0", 6).toHex());
    const QJsonObject font = fields["font"].toObject();
    EXPECT_EQ(objectAt(font["NSName"]).toString(), "Arial");
    // A whole-number size must still be stored as a real, which Python prints as 12.0.
    EXPECT_EQ(font["NSSize"].toObject()["real"].toString(), "12.0");
    EXPECT_EQ(font["NSfFlags"].toInt(), 16);
    const QJsonObject one = fields["one"].toObject();
    EXPECT_EQ(one["NSRangeCount"].toInt(), 1);
    EXPECT_EQ(one["NSLocation"].toInt(), 4);
    EXPECT_EQ(one["NSLength"].toInt(), 1);
    const QJsonObject several = fields["several"].toObject();
    EXPECT_EQ(several["NSRangeCount"].toInt(), 2);
    // Numbers are packed seven bits to a byte, lowest first, with the high bit set when more
    // follow. So 200, which is 1 * 128 + 72, becomes 0xc8 0x01.
    EXPECT_EQ(several["NSRangeData"].toObject()["data"].toString(), "0101c80103"); // (1,1) (200,3)
    const QJsonObject text = fields["text"].toObject();
    EXPECT_EQ(objectAt(text["NSString"]).toString(), sampleText().string);
    EXPECT_EQ(objectAt(text["NSAttributeInfo"]).toObject()["data"].toString(), "050006010600"); // (5,0) (6,1) (6,0)
    // Two entries serve three runs, because the third run points back to entry 0.
    EXPECT_EQ(objectAt(text["NSAttributes"]).toObject()["NS.objects"].toArray().size(), 2);
}

TEST_F(KeyedArchiveTest, ModelObjectsKeepTheirKeysAndSharing)
{
    auto shared = std::make_shared<TestNode>();
    shared->name = u"shared"_qs;
    auto root = std::make_shared<TestNode>();
    root->name = u"root"_qs;
    root->number = -7;
    root->big = qint64(1) << 40;
    root->ratio = 0.1;
    root->scale = 0.1f;
    root->flag = true;
    root->bytes = QByteArray("\0\1\2", 3);
    root->origin = {1.5, 2};
    root->extent = {0, 0};
    root->frame = {-1, 0.25, 100, 1e-7};
    auto first = std::make_shared<TestNode>();
    first->partner = shared;
    auto second = std::make_shared<TestLeaf>();
    second->partner = shared;
    // The first child appears twice and both children have the same partner, so the graph has four
    // objects although it is reached through more references than that.
    root->children = {first, second, first};

    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(root);
    const QJsonObject dump = pythonDump(data);
    const QJsonArray objects = dump["objects"].toArray();
    const QJsonObject top = objects[1].toObject();
    EXPECT_EQ(top["name"].toObject()["uid"].toInt(), 2); // each object precedes what it refers to
    EXPECT_EQ(top["number"].toInt(), -7);
    EXPECT_EQ(top["origin"].toString(), "{1.5, 2}");
    EXPECT_EQ(top["extent"].toString(), "{0, 0}");
    EXPECT_EQ(top["frame"].toString(), "{{-1, 0.25}, {100, 1e-07}}");
    // The float is widened before printing, so the text expected is 0.10000000149011612 and not
    // 0.1.
    EXPECT_EQ(top["scale"].toObject()["real"].toString(), QString::number(double(0.1f), 'g', 17));
    EXPECT_TRUE(top.contains("$$class"));
    // The root, the first child and the shared partner. The leaf is counted under its own class on
    // the next line.
    EXPECT_EQ(dump["classUses"].toObject()["TestNode"].toInt(), 3); // shared written once
    EXPECT_EQ(dump["classUses"].toObject()["TestLeaf"].toInt(), 1);
    QJsonArray leafChain;
    // The class description has no fixed position in the table, so it is searched for by its
    // $classname.
    for (const auto& o : objects)
        if (o.toObject()["$classname"] == "TestLeaf")
            leafChain = o.toObject()["$classes"].toArray();
    EXPECT_EQ(leafChain, QJsonArray({"TestLeaf", "TestNode", "NSObject"}));

    QString error;
    auto back = KeyedUnarchiver::unarchiveObjectOfClass<TestNode>(data, {u"TestNode"_qs}, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(TestNode::made, 4); // root, first, the leaf, shared: each once
    EXPECT_EQ(back->name, "root");
    EXPECT_EQ(back->number, -7);
    EXPECT_EQ(back->big, qint64(1) << 40);
    EXPECT_EQ(back->ratio, 0.1);
    EXPECT_EQ(back->scale, 0.1f);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->bytes, QByteArray("\0\1\2", 3));
    EXPECT_EQ(back->origin, QPointF(1.5, 2));
    EXPECT_EQ(back->frame, QRectF(-1, 0.25, 100, 1e-7));
    ASSERT_EQ(back->children.size(), 3u);
    // Compares pointers: both entries must be the same object again, not two equal ones.
    EXPECT_EQ(back->children[0], back->children[2]);
    // Only TestNode was named when reading, yet the child must come back as a real TestLeaf and
    // not be cut down to its base.
    EXPECT_TRUE(std::dynamic_pointer_cast<TestLeaf>(back->children[1]));
    ASSERT_TRUE(back->children[0]->partner);
    EXPECT_EQ(back->children[0]->partner, back->children[1]->partner);
    EXPECT_EQ(back->children[0]->partner->name, "shared");
    // nil written as $null, and a key never written, read apart.
    EXPECT_TRUE(back->sawNullPartner);
    EXPECT_FALSE(back->sawNoPartner);
    EXPECT_EQ(back->children[0]->partner->partner, nullptr);
}

TEST_F(KeyedArchiveTest, TypedKeysConvertAndDefault)
{
    KeyedArchiver archiver;
    // Keys are written straight to the archiver without a root object, and read back the same way
    // through a coder opened on the data.
    archiver.encodeInt64_forKey(7, u"int"_qs);
    archiver.encodeDouble_forKey(2.75, u"real"_qs);
    archiver.encodeBool_forKey(true, u"bool"_qs);
    archiver.encodeInt64_forKey(qint64(1) << 40, u"wide"_qs);
    archiver.encodeObject_forKey(u"s"_qs, u"string"_qs);
    archiver.encodeObject_forKey({}, u"nil"_qs);
    const QByteArray data = archiver.encodedData();
    auto coder = KeyedUnarchiver::initForReadingFromData(data);
    ASSERT_TRUE(coder);
    EXPECT_EQ(coder->decodeDoubleForKey(u"int"_qs), 7.0);
    // The fraction is cut off and not rounded: 2.75 gives 2.
    EXPECT_EQ(coder->decodeInt32ForKey(u"real"_qs), 2);
    EXPECT_EQ(coder->decodeFloatForKey(u"bool"_qs), 1.0f);
    EXPECT_TRUE(coder->decodeBoolForKey(u"int"_qs));
    // A missing key gives zero, false, an empty rectangle or null, and does not count as an error,
    // as the failed() check at the end of this group confirms.
    EXPECT_EQ(coder->decodeInt32ForKey(u"absent"_qs), 0);
    EXPECT_FALSE(coder->decodeBoolForKey(u"absent"_qs));
    EXPECT_EQ(coder->decodeRectForKey(u"absent"_qs), QRectF());
    EXPECT_TRUE(coder->decodeObjectOfClass_forKey(u"NSString"_qs, u"absent"_qs).isNull());
    EXPECT_TRUE(coder->isNullForKey(u"nil"_qs));
    EXPECT_TRUE(coder->containsValueForKey(u"nil"_qs));
    EXPECT_FALSE(coder->isNullForKey(u"absent"_qs));
    EXPECT_FALSE(coder->containsValueForKey(u"absent"_qs));
    EXPECT_FALSE(coder->failed());

    // A 64-bit value does not fit a 32-bit read; a string is not a number.
    for (const char* key : {"wide", "string"}) {
        // A new coder for each key, so that a failure seen here belongs to this key and not to the
        // one before.
        auto c = KeyedUnarchiver::initForReadingFromData(data);
        EXPECT_EQ(c->decodeInt32ForKey(QString::fromLatin1(key)), 0);
        // This is the check that matters for "wide": the low 32 bits of 2^40 are zero, so a silent
        // truncation would return 0 as well.
        EXPECT_TRUE(c->failed()) << key;
    }
}

TEST_F(KeyedArchiveTest, AllowListsAreEnforcedBeforeAnythingIsMade)
{
    auto node = std::make_shared<TestNode>();
    node->children = {std::make_shared<TestLeaf>()};
    const QByteArray nodeData = KeyedArchiver::archivedDataWithRootObject(node);
    const QByteArray strings = KeyedArchiver::archivedDataWithRootObject(QStringList{u"a"_qs});
    const QByteArray mixed =
        KeyedArchiver::archivedDataWithRootObject(ArchiveArray{u"a"_qs, ArchiveValue::integer(1)});
    const QByteArray leafData = KeyedArchiver::archivedDataWithRootObject(std::make_shared<TestLeaf>());

    struct Case {
        const char* what;
        // A reference to one of the arrays above, which must therefore outlive the cases.
        const QByteArray& data;
        QStringList allowed;
        bool readable;
    };
    // The outer list governs the root and what sits directly in its collections. The first case
    // needs only TestNode, although the node holds a string and an array, because initWithCoder
    // names the classes for its own keys. An empty list allows nothing, not everything.
    const Case cases[] = {
        {"model class allowed", nodeData, {u"TestNode"_qs}, true},
        {"model class not named", nodeData, {u"NSArray"_qs, u"NSString"_qs}, false},
        {"subclass admitted through its registered superclass", leafData, {u"TestNode"_qs}, true},
        {"superclass not admitted through a subclass", nodeData, {u"TestLeaf"_qs}, false},
        {"strings in an array", strings, {u"NSArray"_qs, u"NSString"_qs}, true},
        {"array without its element class", strings, {u"NSArray"_qs}, false},
        {"element class without the array", strings, {u"NSString"_qs}, false},
        {"a number among strings", mixed, {u"NSArray"_qs, u"NSString"_qs}, false},
        {"nothing allowed", strings, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, since the readable ones do make nodes.
        TestNode::made = 0;
        QString error;
        const ArchiveValue v = KeyedUnarchiver::unarchiveObjectWithData(c.data, c.allowed, &error);
        EXPECT_EQ(!v.isNull(), c.readable) << error.toStdString();
        if (!c.readable) {
            // The reason is checked too, so that an archive refused as damaged does not pass for
            // one refused by its classes.
            EXPECT_TRUE(error.contains(u"not allowed"_qs)) << error.toStdString();
            if (c.data == nodeData) {
                // The node's factory must not have run at all: an object made and then thrown away
                // would leave the counter above zero.
                EXPECT_EQ(TestNode::made, 0);
            }
        }
    }
}

TEST_F(KeyedArchiveTest, ReadsArchivesWrittenByPlistlib)
{
    const QString dir = freshDir(u"python"_qs);
    // The same content is read from both property list forms, and the expectations do not depend
    // on which one it was.
    for (const char* format : {"binary", "xml"}) {
        SCOPED_TRACE(format);
        const QString path = dir + u"/sample."_qs + QString::fromLatin1(format);
        QByteArray err;
        ASSERT_EQ(runProgram(u"python3"_qs, {tool(), u"write"_qs, path, QString::fromLatin1(format)}, nullptr, &err), 0)
            << err.toStdString();
        QString error;
        const ArchiveValue root = KeyedUnarchiver::unarchiveObjectWithData(readFile(path), kValueClasses, &error);
        // Ends the test if the root is not a dictionary, as the lookups below would then fail one
        // by one without saying why.
        ASSERT_EQ(root.type(), ArchiveValue::Type::Dictionary) << error.toStdString();
        const ArchiveDictionary d = root.toDictionary();
        EXPECT_EQ(d[u"name"_qs].toString(), u"Caf\u00e9 \u2603"_qs);
        EXPECT_EQ(d[u"mutable"_qs], ArchiveValue::mutableString(u"grows"_qs));
        EXPECT_EQ(d[u"count"_qs].toInt64(), -42);
        EXPECT_EQ(d[u"ratio"_qs].toDouble(), 0.1);
        EXPECT_TRUE(d[u"flag"_qs].toBool());
        EXPECT_EQ(d[u"blob"_qs].toData(), QByteArray("\x00\x01\xff", 3));
        EXPECT_EQ(d[u"list"_qs], ArchiveValue(ArchiveArray{u"a"_qs, ArchiveValue::integer(7)}));
        EXPECT_EQ(d[u"origin"_qs].toPoint(), QPointF(1.5, -2));
        EXPECT_EQ(d[u"extent"_qs].toSize(), QSizeF(640, 480));
        EXPECT_EQ(d[u"frame"_qs].toRect(), QRectF(0, 0, 10, 20.25));
        // Three components: alpha defaults to 1.
        EXPECT_EQ(d[u"color"_qs].toColor(), Color::calibratedRGB(0.25, 0.5, 1, 1));
        EXPECT_EQ(d[u"grey"_qs].toColor(), Color::white(0.5, 0.75));
        EXPECT_EQ(d[u"font"_qs].toFont(), (Font{u"Helvetica"_qs, 12, 16}));
        EXPECT_EQ(d[u"one"_qs].toIndexSet().indexes(), (QList<quint64>{3, 4}));
        EXPECT_EQ(d[u"many"_qs].toIndexSet().indexes(), (QList<quint64>{1, 200, 201, 202}));
        EXPECT_TRUE(d[u"many"_qs].isMutable());
        const AttributedString text = d[u"text"_qs].toAttributedString();
        EXPECT_EQ(text.string, "Hello world");
        ASSERT_EQ(text.runs.size(), 2u);
        EXPECT_EQ(text.runs[0].length, 5);
        EXPECT_EQ(text.runs[0].attributes[u"NSFont"_qs].toFont().name, "Helvetica");
        EXPECT_TRUE(text.runs[1].attributes.isEmpty());
        // A null entry keeps its key, so the dictionary still tells it from an entry that was
        // never written.
        EXPECT_TRUE(d.contains(u"nothing"_qs));
        EXPECT_TRUE(d[u"nothing"_qs].isNull());
    }
}

TEST_F(KeyedArchiveTest, WriterRefusesGraphsTheReaderWouldRefuse)
{
    auto loop = std::make_shared<TestNode>();
    // The node refers to itself, so writing it out could never finish. The writer gives empty data
    // instead.
    loop->partner = loop;
    EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(loop).isEmpty());
    // Breaks the cycle of shared pointers, without which the node would never be freed.
    loop->partner.reset();

    // libplist cannot hold a NUL inside a string: refused rather than cut short.
    const QString withNul = u"before"_qs + QChar(0) + u"after"_qs;
    EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(ArchiveValue(withNul)).isEmpty());
    // Dictionary keys are held to the same rule as string values.
    EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(ArchiveDictionary{{withNul, ArchiveValue::integer(1)}})
                    .isEmpty());

    ArchiveValue deep = ArchiveValue::integer(1);
    for (int i = 0; i < 300; ++i)
        deep = ArchiveValue(ArchiveArray{deep});
    // Uses an archiver object and not the static call, because only the object can be asked
    // whether it failed.
    KeyedArchiver archiver;
    archiver.encodeObject_forKey(deep, u"root"_qs);
    EXPECT_TRUE(archiver.encodedData().isEmpty());
    EXPECT_TRUE(archiver.failed());

    // Just inside the limit both ways.
    ArchiveValue fine = ArchiveValue::integer(1);
    // 255 arrays around one number make 256 levels. The writer must accept them and the reader
    // must give them back.
    for (int i = 0; i < 255; ++i)
        fine = ArchiveValue(ArchiveArray{fine});
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(fine);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData(data, kValueClasses), fine);
}

TEST_F(KeyedArchiveTest, ValuesSharedWhenReadStaySharedWhenWritten)
{
    // Each level's array refers twice to the one below: 24 objects that a
    // writer copying every reference would expand to 2^24.
    ArchiveValue shared = ArchiveValue::array({ArchiveValue::string(u"leaf"_qs)});
    // Both elements are the same value, so each pass adds one array object but doubles the number
    // of paths to the leaf.
    for (int i = 0; i < 24; ++i)
        shared = ArchiveValue::array({shared, shared});
    const QByteArray written = KeyedArchiver::archivedDataWithRootObject(shared);
    ASSERT_FALSE(written.isEmpty());
    // The table needs only 25 arrays and one string, whereas expanded copies would mean 16,777,216
    // leaf arrays.
    EXPECT_LT(written.size(), 4096);

    const ArchiveValue read = KeyedUnarchiver::unarchiveObjectWithData(written, kValueClasses);
    ArchiveValue level = read;
    for (int i = 0; i < 24; ++i) {
        const ArchiveArray pair = level.toArray();
        ASSERT_EQ(pair.size(), 2);
        // Compares the payload pointers, since two separate copies would be equal in content and
        // hide the lost sharing.
        EXPECT_EQ(pair[0].payload(), pair[1].payload()) << "level " << i;
        // Following one element is enough because the pair was just shown to be the same object,
        // which keeps the walk at 24 steps.
        level = pair[0];
    }
    EXPECT_EQ(level.toArray().value(0).toString(), u"leaf"_qs);
    // Writing the value again must give identical bytes, so neither the sharing nor the object
    // order may change on the way through the reader.
    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(read), written);
}

TEST(IndexSetTest, RangesMergeAndSplit)
{
    IndexSet s;
    s.addRange(10, 5); // 10..14
    s.addRange(0, 2);  // 0..1
    s.addIndex(15);    // touches: 10..15
    s.addRange(3, 7);  // 3..9 touches both sides: 3..15
    // Each range is a start and a length, so {3, 13} covers 3 to 15. Index 2 is still missing,
    // which keeps the two ranges apart.
    EXPECT_EQ(s.ranges(), (std::vector<IndexSet::Range>{{0, 2}, {3, 13}}));
    // Fills the gap, so 0 to 1, 2, and 3 to 15 join into one range of 16 starting at 0.
    s.addIndex(2);
    EXPECT_EQ(s.ranges(), (std::vector<IndexSet::Range>{{0, 16}}));
    EXPECT_TRUE(s.containsIndex(15));
    // The end is exclusive: 0 + 16 is the first index outside the set.
    EXPECT_FALSE(s.containsIndex(16));
    EXPECT_EQ(s.count(), 16u);
    // The highest 64-bit index plus a length of 2 would overflow. The call is refused and the set
    // keeps its 16 indexes.
    EXPECT_FALSE(s.addRange(std::numeric_limits<quint64>::max(), 2));
    EXPECT_EQ(s.count(), 16u);
}
