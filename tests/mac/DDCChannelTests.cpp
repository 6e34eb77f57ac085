/*
 * Tests DDCChannel over a scripted transport that answers writes and reads from queues and logs
 * every bus call and every pause in one ordered list. The log lets each test check both the result
 * and the exact order of pauses, writes and reads. Get tests cover the retry budget of four
 * attempts and which error each pattern of failures ends in. Set tests cover the two deliveries
 * and their retries. The last tests drive IOAVTransport through recording function stubs, both
 * alone and under a DDCChannel.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/MonitorControls/DDCChannel.h"
#include "DisplayMac/MonitorControls/DDCTransportFailure.h"
#include "DisplayMac/MonitorControls/IOAVTransport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace lumenta {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

std::string hexText(const Bytes& bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        char buffer[4];
        // Only the first byte has no leading space, so { 0x82, 0x01 } becomes "82 01".
        std::snprintf(buffer, sizeof buffer, text.empty() ? "%02X" : " %02X", byte);
        text += buffer;
    }
    return text;
}

// A monitor's reply to a Get for `code`, with the checksum worked out here.
Bytes reply(uint8_t code, uint16_t current, uint16_t maximum) {
    // Maximum comes before current, each high byte first. Byte 3 is zero here; unsupported sets it
    // to 1.
    Bytes bytes{0x6E, 0x88, 0x02, 0x00, code, 0x00, static_cast<uint8_t>(maximum >> 8),
                static_cast<uint8_t>(maximum & 0xFF), static_cast<uint8_t>(current >> 8),
                static_cast<uint8_t>(current & 0xFF)};
    // The checksum is 0x50 XORed with every byte before it. For reply(0x10, 50, 100) the running
    // value goes 0x3E, 0xB6, 0xB4, 0xB4, 0xA4, 0xA4, 0xA4, 0xC0, 0xC0, 0xF2.
    uint8_t check = 0x50;
    for (const uint8_t byte : bytes) check ^= byte;
    bytes.push_back(check);
    return bytes;
}

Bytes withBadChecksum(Bytes bytes) {
    // Flipping all eight bits means the last byte can never equal the correct checksum.
    bytes.back() ^= 0xFF;
    return bytes;
}

Bytes unsupported(uint8_t code) {
    Bytes bytes = reply(code, 0, 0);
    // Byte 3 goes from 0 to 1, which changes the XOR by 1. Flipping the checksum's low bit keeps
    // the reply valid, so only the unsupported flag differs.
    bytes[3] = 1;
    bytes.back() ^= 1;
    return bytes;
}

// Plays back acknowledgements and replies, and writes every call and every
// pause into one log so that tests see their order.
struct Script {
    // Consumed front first. Once it is empty, every later write answers laterAcks.
    std::deque<bool> acks;
    bool laterAcks = true;
    // An empty queue makes read return nullopt, the same as a scripted failed read.
    std::deque<std::optional<Bytes>> replies;
    std::vector<std::string> log;
};

class ScriptedTransport : public DDCTransport {
public:
    explicit ScriptedTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    bool write(uint8_t chip, uint8_t dataAddress, const Bytes& bytes) override {
        char head[32];
        std::snprintf(head, sizeof head, "write %02X %02X ", chip, dataAddress);
        // The chip and sub-address are logged in hex, so a chip of 0x37 shows as "37".
        script_->log.push_back(head + hexText(bytes));
        if (script_->acks.empty()) return script_->laterAcks;
        const bool ack = script_->acks.front();
        script_->acks.pop_front();
        return ack;
    }

    std::optional<Bytes> read(uint8_t chip, uint8_t dataAddress, int64_t count) override {
        char head[40];
        std::snprintf(head, sizeof head, "read %02X %02X %lld", chip, dataAddress, static_cast<long long>(count));
        script_->log.push_back(head);
        if (script_->replies.empty()) return std::nullopt;
        auto next = script_->replies.front();
        script_->replies.pop_front();
        return next;
    }

private:
    std::shared_ptr<Script> script_;
};

struct Rig {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::unique_ptr<DDCChannel> channel;

    // The pause callback captures a copy of the script pointer, so its "sleep" entries land in the
    // same log as the bus calls and stay in order with them.
    explicit Rig(uint8_t chip = 0x37) {
        auto log = script;
        channel = std::make_unique<DDCChannel>(std::make_shared<ScriptedTransport>(script), chip, "Lumenta.DDC.test",
                                               DDCTiming::standard(),
                                               [log](int64_t ms) { log->log.push_back("sleep " + std::to_string(ms)); });
    }

    std::vector<std::string> entries(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& entry : script->log) {
            if (entry.starts_with(prefix)) found.push_back(entry);
        }
        return found;
    }
};

template <class Future>
std::string failureOf(Future&& future, DisplayError::Kind* kind = nullptr) {
    try {
        future.get();
    } catch (const DisplayError& error) {
        if (kind) *kind = error.kind();
        return error.what();
    } catch (const DDCTransportFailure& failure) {
        return std::string("transport: ") + failure.what();
    }
    return "no error";
}

TEST(DDCChannelGet, FirstAttemptWritesWaitsAndReadsOnce) {
    Rig rig;
    // This literal is reply(0x10, 50, 100): maximum 0x00 0x64, current 0x00 0x32, checksum 0xF2.
    rig.script->replies.push_back(Bytes{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2});
    EXPECT_EQ(rig.channel->read(0x10).get(), (DDCReading{.current = 50, .maximum = 100}));
    // One attempt is a 10 ms pause, the write, another 10 ms pause and one read. The read asks for
    // 11 bytes, the length of a reply.
    EXPECT_THAT(rig.script->log,
                ElementsAre("sleep 10", "write 37 51 82 01 10 AC", "sleep 10", "read 37 51 11"));
}

TEST(DDCChannelGet, RetriesUntilAValidReplyOrGivesTheRightError) {
    const auto noReply = std::optional<Bytes>();
    struct Case {
        const char* name;
        std::vector<bool> acks;
        std::vector<std::optional<Bytes>> replies;
        const char* outcome;
        size_t writes;
        size_t reads;
    };
    // The retry budget is four attempts. A refused write skips its read, which is why refusals
    // count writes but not reads.
    const Case cases[] = {
        {.name = "no write acknowledged",
         .acks = {false, false, false, false},
         .outcome = "transport: The monitor did not acknowledge DDC commands.",
         .writes = 4,
         .reads = 0},
        {.name = "every checksum bad",
         .replies = {withBadChecksum(reply(0x10, 1, 2)), withBadChecksum(reply(0x10, 1, 2)),
                     withBadChecksum(reply(0x10, 1, 2)), withBadChecksum(reply(0x10, 1, 2))},
         .outcome = "The monitor did not return a valid DDC reply. DDC reply checksum did not match.",
         .writes = 4,
         .reads = 4},
        {.name = "every read fails",
         .outcome = "The monitor did not return a valid DDC reply. ",
         .writes = 4,
         .reads = 4},
        {.name = "a failed read keeps the last parse error",
         .replies = {Bytes(11, 0), noReply, noReply, noReply},
         .outcome = "The monitor did not return a valid DDC reply. The monitor returned an empty DDC reply.",
         .writes = 4,
         .reads = 4},
        {.name = "one acknowledged write is enough to rule out the transport",
         .acks = {false, false, false, true},
         .outcome = "The monitor did not return a valid DDC reply. ",
         .writes = 4,
         .reads = 1},
        {.name = "unsupported code stops at once",
         .replies = {unsupported(0x10)},
         .outcome = "The monitor does not support VCP code 0x10.",
         .writes = 1,
         .reads = 1},
        {.name = "wrong code then success",
         .replies = {reply(0x12, 1, 2), reply(0x10, 70, 100)},
         .outcome = "no error",
         .writes = 2,
         .reads = 2},
        {.name = "three refusals then success",
         .acks = {false, false, false, true},
         .replies = {reply(0x10, 70, 100)},
         .outcome = "no error",
         .writes = 4,
         .reads = 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.script->acks.assign(c.acks.begin(), c.acks.end());
        rig.script->replies.assign(c.replies.begin(), c.replies.end());
        // pendingChange serves only as a start value. The kind is checked only for outcomes that
        // come from the channel's own DisplayError.
        DisplayError::Kind kind = DisplayError::Kind::pendingChange;
        EXPECT_EQ(failureOf(rig.channel->read(0x10), &kind), c.outcome) << c.name;
        EXPECT_EQ(rig.entries("write").size(), c.writes) << c.name;
        EXPECT_EQ(rig.entries("read").size(), c.reads) << c.name;
        // Transport failures and successes leave kind unchecked.
        if (std::string(c.outcome).starts_with("The monitor does not support")) {
            EXPECT_EQ(kind, DisplayError::Kind::unavailable) << c.name;
        } else if (std::string(c.outcome).starts_with("The monitor did not return")) {
            EXPECT_EQ(kind, DisplayError::Kind::backend) << c.name;
        }
    }
}

TEST(DDCChannelGet, RetriedAttemptsPauseForTheGapThenTheWriteDelay) {
    Rig rig;
    rig.script->acks = {false, true};
    rig.script->replies = {std::nullopt, reply(0x10, 3, 4)};
    EXPECT_EQ(rig.channel->read(0x10).get(), (DDCReading{.current = 3, .maximum = 4}));
    // Between attempts the channel pauses 5 ms and then the usual 10 ms before writing. A refused
    // write goes straight to the next attempt without a read pause.
    EXPECT_THAT(rig.script->log,
                ElementsAre("sleep 10", "write 37 51 82 01 10 AC",                                      // refused
                            "sleep 5", "sleep 10", "write 37 51 82 01 10 AC", "sleep 10", "read 37 51 11",  // no reply
                            "sleep 5", "sleep 10", "write 37 51 82 01 10 AC", "sleep 10", "read 37 51 11"));
}

TEST(DDCChannelSet, DeliversTwiceAndRetriesEachDelivery) {
    Rig rig;
    rig.script->acks = {false, false, false, true};
    // The arguments are the code, the value, the sub-address and once. With once false, a write is
    // delivered twice.
    rig.channel->write(0x10, 50, 0x51, false).get();
    // After the fourth try of the first delivery is acknowledged, the second delivery starts at
    // once, with no 5 ms gap.
    EXPECT_THAT(rig.script->log,
                ElementsAre("sleep 10", "write 37 51 84 03 10 00 32 9A", "sleep 5", "sleep 10",
                            "write 37 51 84 03 10 00 32 9A", "sleep 5", "sleep 10", "write 37 51 84 03 10 00 32 9A",
                            "sleep 5", "sleep 10", "write 37 51 84 03 10 00 32 9A",
                            // the second delivery, acknowledged at once
                            "sleep 10", "write 37 51 84 03 10 00 32 9A"));
}

TEST(DDCChannelSet, SucceedsWhenAnyDeliveryGetsThroughAndFailsWhenNoneDoes) {
    struct Case {
        const char* name;
        std::vector<bool> acks;
        bool laterAcks;
        bool once;
        const char* outcome;
        size_t writes;
    };
    // The write counts work out as 5 = four refused tries plus one acknowledged, 8 = two
    // deliveries of four refused tries, and with once set a single delivery of one or four tries.
    const Case cases[] = {
        {"first delivery refused, second acknowledged", {false, false, false, false}, true, false, "no error", 5},
        {"every delivery refused", {}, false, false, "transport: The monitor did not acknowledge DDC commands.", 8},
        {"once: a single delivery", {}, true, true, "no error", 1},
        {"once: refused four times", {}, false, true, "transport: The monitor did not acknowledge DDC commands.", 4},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.script->acks.assign(c.acks.begin(), c.acks.end());
        rig.script->laterAcks = c.laterAcks;
        EXPECT_EQ(failureOf(rig.channel->write(0x60, 15, 0x50, c.once)), c.outcome) << c.name;
        EXPECT_EQ(rig.entries("write").size(), c.writes) << c.name;
        EXPECT_EQ(rig.entries("read").size(), 0u) << c.name;
        // The alternate sub-address goes to the bus and into the checksum.
        EXPECT_EQ(rig.entries("write").front(), "write 37 50 84 03 60 00 0F D6") << c.name;
    }
}

// --- the transport over the AV service functions ---

struct AVCalls {
    std::vector<std::string> log;
    int32_t status = 0;
    Bytes fill;
};

// The stubs log the chip and address in decimal. The read stub also notes whether the buffer's
// first byte was already zero when it arrived, then copies fill up to length and returns status.
IOAVFunctions recordingFunctions(const std::shared_ptr<AVCalls>& calls) {
    return IOAVFunctions{
        .create = [](const void*, IOService) { return AVServiceRef(); },
        .read =
            [calls](const AVServiceRef&, uint32_t chip, uint32_t dataAddress, uint8_t* buffer, uint32_t length) {
                calls->log.push_back("read " + std::to_string(chip) + " " + std::to_string(dataAddress) + " " +
                                     std::to_string(length) + (buffer[0] == 0 ? " zeroed" : " dirty"));
                for (uint32_t i = 0; i < length && i < calls->fill.size(); ++i) buffer[i] = calls->fill[i];
                return calls->status;
            },
        .write =
            [calls](const AVServiceRef&, uint32_t chip, uint32_t dataAddress, const uint8_t* buffer, uint32_t length) {
                calls->log.push_back("write " + std::to_string(chip) + " " + std::to_string(dataAddress) + " " +
                                     hexText(Bytes(buffer, buffer + length)));
                return calls->status;
            },
    };
}

TEST(IOAVTransport, PassesBytesAndStatusesThrough) {
    auto calls = std::make_shared<AVCalls>();
    IOAVTransport transport(nullptr, recordingFunctions(calls));
    EXPECT_TRUE(transport.write(0x37, 0x51, {0x82, 0x01, 0x10, 0xAC}));
    calls->fill = {1, 2, 3};
    EXPECT_THAT(transport.read(0x37, 0x51, 3).value(), ElementsAre(1, 2, 3));
    // Any nonzero status should turn write into false and read into nullopt.
    calls->status = static_cast<int32_t>(0xE00002ED);
    EXPECT_FALSE(transport.write(0x37, 0x51, {0x82}));
    EXPECT_EQ(transport.read(0x37, 0x51, 11), std::nullopt);
    // 0x37 and 0x51 appear as 55 and 81 in decimal. Each read's buffer arrives zeroed.
    EXPECT_THAT(calls->log, ElementsAre("write 55 81 82 01 10 AC", "read 55 81 3 zeroed", "write 55 81 82",
                                        "read 55 81 11 zeroed"));
}

TEST(IOAVTransport, NeverTouchesTheBusForTheEDIDChipOrNothingToSay) {
    auto calls = std::make_shared<AVCalls>();
    IOAVTransport transport(nullptr, recordingFunctions(calls));
    // The transport refuses chip 0x50, an empty write, and a read of zero or negative length
    // before any bus call, so the log stays empty.
    EXPECT_FALSE(transport.write(0x50, 0x51, {0x82, 0x01, 0x10, 0xAC}));
    EXPECT_FALSE(transport.write(0x37, 0x51, {}));
    EXPECT_EQ(transport.read(0x37, 0x51, 0), std::nullopt);
    EXPECT_EQ(transport.read(0x37, 0x51, -1), std::nullopt);
    EXPECT_TRUE(calls->log.empty());

    // A channel on the EDID chip always ends in a transport failure, without a bus call.
    std::vector<int64_t> sleeps;
    DDCChannel channel(std::make_shared<IOAVTransport>(nullptr, recordingFunctions(calls)), 0x50, "Lumenta.DDC.edid",
                       DDCTiming::standard(), [&](int64_t ms) { sleeps.push_back(ms); });
    EXPECT_EQ(failureOf(channel.read(0x10)), "transport: The monitor did not acknowledge DDC commands.");
    EXPECT_EQ(failureOf(channel.write(0x10, 1, 0x51, false)),
              "transport: The monitor did not acknowledge DDC commands.");
    EXPECT_TRUE(calls->log.empty());
    // The read makes four attempts of a 10 ms write pause with 5 ms gaps between them, and no read
    // pauses because no write is acknowledged. Each of the two write deliveries repeats the same
    // seven pauses, for 21 in all.
    EXPECT_THAT(sleeps, ElementsAreArray({10, 5, 10, 5, 10, 5, 10, 10, 5, 10, 5, 10, 5, 10, 10, 5, 10, 5, 10, 5, 10}));
}

}  // namespace
}  // namespace lumenta
