/*
 * Checks the bytes of the packets that carry a firmware image, the table of images on offer and
 * the folder lookup that finds their files. A patterned image goes through the packet builders and
 * its header fields are read back low byte first, so a lost, shifted or miscounted byte shows. The
 * same packets exist in a checksummed form and in a Bluetooth form that leaves some fields zero.
 * The catalogue and the folder meet through the asset path: an option's path is the key that the
 * folder turns into a real file. The folder tests build their own temporary trees, so no test
 * depends on another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <numeric>

#include "core/errors.h"
#include "device/firmware/bifu_ssbl.h"
#include "device/firmware/ble_ota_packet.h"
#include "device/firmware/firmware_image_folder.h"
#include "device/firmware/firmware_option.h"
#include "l10n/locale.h"
#include "l10n/localization_scope.h"

namespace vg {
namespace {

// Exactly sixteen characters, so it fills bytes 8 to 23 of the init packet with neither padding
// nor cutting.
constexpr const char* kKey = "7E2C9A4F1D6B3805";

// The step of 7 is odd, so the pattern runs through all 256 byte values before it repeats: 3, 10,
// 17 and so on, with index 37 giving 262 & 0xFF = 6. Neighbouring 128-byte frames therefore
// differ, and swapping them would be noticed.
std::vector<std::uint8_t> image(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
    return bytes;
}

// Reads four bytes, lowest first: E8 03 00 00 gives 1000. The offset is not checked, so the caller
// must know that four bytes follow it. The top byte is cast before its shift because a value of
// 0x80 or more would otherwise reach the sign bit of an int.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// Every packet's checksum is the sum of its bytes from offset 4, and its length field its size.
void expectWellFormed(const BiFuSSBLPacket& packet) {
    const auto& bytes = packet.bytes();
    // Guards the fixed reads of bytes 0 to 7 below. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_GE(bytes.size(), 8u);
    // The start value is typed as 32 bits so the sum wraps like the field does. The checksum's own
    // four bytes are left out of it.
    EXPECT_EQ(u32At(bytes, 0), std::accumulate(bytes.begin() + 4, bytes.end(), std::uint32_t{0}));
    // The length is 16 bits, low byte first, and counts the header too: a full frame of 140 bytes
    // has 0x8C, 0x00 here.
    EXPECT_EQ(bytes[4] | (bytes[5] << 8), static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes[7], 0);
}

TEST(BiFuSSBL, ImagesUnderAThousandBytesGiveNoPackets) {
    // 999 is the largest refused size; the next test shows that 1000 is accepted. Too little input
    // gives an empty list, not an exception.
    EXPECT_TRUE(BiFuSSBL::processBinary(image(999), kKey).empty());
    EXPECT_TRUE(BiFuSSBL::processBinary({}, kKey).empty());
}

TEST(BiFuSSBL, AThousandBytesGiveInitSevenFullFramesAShortOneAndCommit) {
    const auto bytes = image(1000);
    const auto packets = BiFuSSBL::processBinary(bytes, kKey);
    // 1000 = 7 * 128 + 104, so eight frames stand between one init and one commit packet. This is
    // an ASSERT because the fixed indexes below need all ten.
    ASSERT_EQ(packets.size(), 10u);
    EXPECT_EQ(packets.front().type(), BiFuSSBLPacketType::init);
    EXPECT_EQ(packets.back().type(), BiFuSSBLPacketType::commit);
    std::vector<std::uint8_t> reassembled;
    for (std::size_t i = 1; i <= 8; ++i) {
        const auto& frame = packets[i].bytes();
        EXPECT_EQ(packets[i].type(), BiFuSSBLPacketType::frame);
        // The field at byte 8 is the frame's place in the image, counted in bytes: the third frame
        // has 256.
        EXPECT_EQ(u32At(frame, 8), (i - 1) * 128) << "frame " << i;
        // A frame is a 12-byte header and its data: 12 + 128 = 140 for the full ones, 12 + 104 =
        // 116 for the last.
        EXPECT_EQ(frame.size(), i < 8 ? 140u : 116u) << "frame " << i;
        // Joining the data after each header and comparing it with the input proves that no byte
        // was lost, repeated or moved.
        reassembled.insert(reassembled.end(), frame.begin() + 12, frame.end());
    }
    EXPECT_EQ(u32At(packets[8].bytes(), 8), 896u);
    EXPECT_EQ(reassembled, bytes);
    for (const auto& packet : packets)
        expectWellFormed(packet);

    const auto& init = packets.front().bytes();
    ASSERT_EQ(init.size(), 36u);
    // The length 0x24 is the 36 bytes checked above, followed by 1 for the init type and a zero
    // byte.
    EXPECT_EQ(std::vector<std::uint8_t>(init.begin() + 4, init.begin() + 8),
              (std::vector<std::uint8_t>{0x24, 0x00, 0x01, 0x00}));
    EXPECT_EQ(std::string(init.begin() + 8, init.begin() + 24), kKey);
    EXPECT_EQ(u32At(init, 24), 1u);
    // The image length, 1000 = 0x03E8, stored low byte first.
    EXPECT_EQ(std::vector<std::uint8_t>(init.begin() + 28, init.begin() + 32),
              (std::vector<std::uint8_t>{0xE8, 0x03, 0x00, 0x00}));
    // This sum covers the raw image alone and is separate from the checksum at byte 0, which
    // covers the packet.
    EXPECT_EQ(u32At(init, 32), std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0}));

    // The commit packet is a bare header: length 8, type 3, and therefore a checksum of 8 + 3 =
    // 0x0B.
    EXPECT_EQ(packets.back().bytes(),
              (std::vector<std::uint8_t>{0x0B, 0x00, 0x00, 0x00, 0x08, 0x00, 0x03, 0x00}));
}

TEST(BiFuSSBL, AMultipleOf128EndsWithAFullFrameAndLongImagesSumModulo32Bits) {
    const auto packets = BiFuSSBL::processBinary(image(1024), kKey);
    // 1024 is exactly 8 * 128, so no empty ninth frame may follow the full ones.
    ASSERT_EQ(packets.size(), 2u + 8u);
    EXPECT_EQ(packets[8].length(), 140u);

    // 20 MB of 0xFF overflow a 32-bit sum: the sum wraps.
    const std::vector<std::uint8_t> ones(20'000'000, 0xFF);
    // 20,000,000 * 255 is 5,100,000,000, which leaves 805,032,704 after one wrap. The expected
    // value is worked out in 64 bits first so that the reduction is explicit.
    EXPECT_EQ(BiFuSSBL::calculateChecksum(ones),
              static_cast<std::uint32_t>(20'000'000ull * 0xFF % (1ull << 32)));
}

TEST(BiFuSSBL, TheKeyTextFillsAtMostSixteenBytes) {
    // Three characters take bytes 8 to 10; byte 11, the first one after them, must be zero.
    const BiFuSSBLInitPacket shortKey(1000, 5, "ABC");
    EXPECT_EQ(std::string(shortKey.bytes().begin() + 8, shortKey.bytes().begin() + 11), "ABC");
    EXPECT_EQ(shortKey.bytes()[11], 0);
    // Twenty characters are cut to the first sixteen, and the packet keeps its 36 bytes, so the
    // fields behind the key do not move.
    const BiFuSSBLInitPacket longKey(1000, 5, "0123456789ABCDEFGHIJ");
    EXPECT_EQ(std::string(longKey.bytes().begin() + 8, longKey.bytes().begin() + 24),
              "0123456789ABCDEF");
    EXPECT_EQ(longKey.length(), 36u);
    expectWellFormed(longKey);
}

TEST(BiFuSSBL, FramesCarryOneTo128Bytes) {
    const auto bytes = image(129);
    // 129 bytes is one over the limit and an empty span is one under it; both are refused with an
    // exception. The smallest valid frame is 12 + 1 = 13 bytes.
    EXPECT_THROW(BiFuSSBLFramePacket(0, std::span(bytes)), ArgumentError);
    EXPECT_THROW(BiFuSSBLFramePacket(0, std::span(bytes).first(0)), ArgumentError);
    EXPECT_EQ(BiFuSSBLFramePacket(0, std::span(bytes).first(1)).length(), 13u);
}

TEST(BiFuSSBL, FilesAreReadWholeAndMissingOnesGiveNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bin");
    // 1500 bytes is above the 1000-byte minimum, so the comparison below is between real packets
    // and not two empty lists.
    const auto bytes = image(1500);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), 1500);
    // Closing flushes the data, which must be on disk before the file is read again through its
    // path.
    file.close();
    EXPECT_EQ(BiFuSSBL::processBinaryFromFile(path.toStdString(), kKey),
              BiFuSSBL::processBinary(bytes, kKey));
    EXPECT_TRUE(
        BiFuSSBL::processBinaryFromFile(dir.filePath("none.bin").toStdString(), kKey).empty());
    // A folder's path exists but cannot be read as a file; it gives the same empty result as a
    // missing file.
    EXPECT_TRUE(BiFuSSBL::processBinaryFromFile(dir.path().toStdString(), kKey).empty());
}

TEST(BleOtaPacket, TheBluetoothFormCarriesNoChecksumNoSumAndAZeroOffset) {
    const BleBytes init = BleOtaPacket::init(129);
    ASSERT_EQ(init.size(), 36u);
    BleBytes expectedInit(36, 0);
    // Only the packet length, the type and the image length are filled in. 129 fits in one byte,
    // so byte 28 alone holds it.
    expectedInit[4] = 36;
    expectedInit[6] = 1;
    expectedInit[28] = 129;
    EXPECT_EQ(init, expectedInit);

    const auto bytes = image(129);
    // Skipping 128 of 129 bytes leaves one. Its place in the image is 128, yet the offset field
    // stays zero in this form.
    const BleBytes last = BleOtaPacket::frame(std::span(bytes).subspan(128));
    EXPECT_EQ(last, (BleBytes{0, 0, 0, 0, 13, 0, 2, 0, 0, 0, 0, 0, bytes[128]}));
    EXPECT_EQ(BleOtaPacket::frame(std::span(bytes).first(128)).size(), 140u);
    EXPECT_THROW(BleOtaPacket::frame(bytes), ArgumentError);

    EXPECT_EQ(BleOtaPacket::commit(), (BleBytes{0, 0, 0, 0, 8, 0, 3, 0}));

    // Success needs exactly eight bytes with a 1 in the last. A zero there, seven bytes or nine
    // bytes all count as failure.
    EXPECT_TRUE(BleOtaPacket::isSuccess({0, 0, 0, 0, 8, 0, 1, 1}));
    EXPECT_FALSE(BleOtaPacket::isSuccess({0, 0, 0, 0, 8, 0, 1, 0}));
    EXPECT_FALSE(BleOtaPacket::isSuccess({0, 0, 0, 0, 8, 0, 1}));
    EXPECT_FALSE(BleOtaPacket::isSuccess({0, 0, 0, 0, 8, 0, 1, 1, 1}));
}

// --- the catalogue ---

struct Entry {
    const char* name;
    // Doubles as the key under which the image folder looks for the file.
    const char* assetPath;
    DeviceFirmwareVersion version;
    // Empty for the hub images, which are marked by the flag below instead.
    std::vector<DeviceType> types;
    bool hub;
    const char* description;
};

TEST(FirmwareCatalogue, HoldsTheTwentyImagesInOrder) {
    using enum DeviceType;
    // Within each family the newest version comes first. The comparison goes by index, so moving
    // an entry in the catalogue means moving it here too.
    const std::vector<Entry> expected = {
        {"VG Wireless v1.5",
         "assets/firmware/vg_wireless/vigrant_hub_v1_5.bin",
         {1, 5, 0},
         {},
         true,
         "Fixes Adlox lagging issues. Backtick problem."},
        {"VG Wireless v1.4",
         "assets/firmware/vg_wireless/vigrant_hub_v1_4.bin",
         {1, 4, 0},
         {},
         true,
         ""},
        {"VG Wireless v1.3",
         "assets/firmware/vg_wireless/vigrant_hub_v1_3.bin",
         {1, 3, 0},
         {},
         true,
         "Fix LED bug"},
        {"VG Wireless v1.2",
         "assets/firmware/vg_wireless/vigrant_hub_v1_2.bin",
         {1, 2, 0},
         {},
         true,
         "Fixes fw version length bug"},
        {"VG Wireless v1.1",
         "assets/firmware/vg_wireless/vigrant_hub_v1_1.bin",
         {1, 1, 0},
         {},
         true,
         "Fixes re-connection bug"},
        {"VG Wireless v1.0",
         "assets/firmware/vg_wireless/vigrant_hub_v1_0.bin",
         {1, 0, 0},
         {},
         true,
         "Initial version of VG Wireless (BLE Hub) firmware."},
        {"Tenvo Firmware v12",
         "assets/firmware/tenvo/tenvo_220925_v12.bin",
         {12, 0, 0},
         {cable},
         false,
         "Latest stable firmware for Tenvo devices. Remove auto poweroff load cell."},
        {"Tenvo Firmware v11",
         "assets/firmware/tenvo/tenvo_180925_v11.bin",
         {11, 0, 0},
         {cable},
         false,
         "Old firmware for Tenvo devices. Allows setting scales factor."},
        {"Tenvo Firmware v9",
         "assets/firmware/tenvo/tenvo_120825_v9.bin",
         {9, 0, 0},
         {cable},
         false,
         "Old stable firmware for Tenvo devices"},
        {"Tenvo Firmware v8",
         "assets/firmware/tenvo/tenvo_210625_v8.bin",
         {8, 0, 0},
         {cable},
         false,
         "Old unstable firmware for Tenvo devices"},
        {"Tenvo Firmware v7",
         "assets/firmware/tenvo/tenvo_020625_v7.bin",
         {7, 0, 0},
         {cable},
         false,
         "Old unstable firmware for Tenvo devices"},
        {"Tenvo Firmware v6",
         "assets/firmware/tenvo/tenvo_010525_v6.bin",
         {6, 0, 0},
         {cable},
         false,
         "Legacy (buggy) firmware for Tenvo devices"},
        {"Tenvo Firmware v3",
         "assets/firmware/tenvo/tenvo_041123_v3.bin",
         {3, 0, 0},
         {cable},
         false,
         "Legacy (buggy) firmware for Tenvo devices"},
        {"Tenvo Firmware v2",
         "assets/firmware/tenvo/tenvo_140923_v2.bin",
         {2, 0, 0},
         {cable},
         false,
         "Legacy (buggy) firmware for Tenvo devices. BLE Doesnt seem to advertise"},
        {"Stadex 1.8.0 (latest)",
         "assets/firmware/stadex/stadex_stm32_v180.bin",
         {1, 8, 0},
         {plate},
         false,
         "Latest stable firmware for Stadex devices. Adds RTS toggling capability (meant to fix "
         "FTDI latency issue)"},
        {"Stadex 1.7.0",
         "assets/firmware/stadex/stadex_stm32_v170.bin",
         {1, 7, 0},
         {plate},
         false,
         "Previous stable firmware for Stadex devices. With POWER_OFF feature for BLE."},
        {"Stadex 1.6.0",
         "assets/firmware/stadex/stadex_stm32_v160.bin",
         {1, 6, 0},
         {plate},
         false,
         "Previous stable firmware for Stadex devices"},
        {"Adlox/Harnex v6.0.0 (latest)",
         "assets/firmware/adlox_harnex/groin_nordic_010426_v600.bin",
         {6, 0, 0},
         {groin, nordic},
         false,
         "Use same FW as for Stadex now. (stadex_stm32 project) Adds RTS toggling capability "
         "(meant to fix FTDI latency issue)"},
        {"Adlox/Harnex v5",
         "assets/firmware/adlox_harnex/program_090925_v5.bin",
         {5, 0, 0},
         {groin, nordic},
         false,
         "Add sleep mode support for wireless"},
        {"Adlox/Harnex v4",
         "assets/firmware/adlox_harnex/program_081224_v4.bin",
         {4, 0, 0},
         {groin, nordic},
         false,
         "For devices using new Stadex PCB"},
    };
    const auto& catalogue = FirmwareOption::catalogue();
    // Stops the test on a size mismatch, since the loop indexes the catalogue by the positions of
    // the expected list.
    ASSERT_EQ(catalogue.size(), 20u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(catalogue[i].name, expected[i].name);
        EXPECT_EQ(catalogue[i].assetPath, expected[i].assetPath);
        EXPECT_EQ(catalogue[i].version, expected[i].version);
        EXPECT_FALSE(catalogue[i].version.isInvalid());
        EXPECT_EQ(catalogue[i].deviceTypes, expected[i].types);
        EXPECT_EQ(catalogue[i].isBridge, expected[i].hub);
        EXPECT_EQ(catalogue[i].description, expected[i].description);
    }
}

TEST(FirmwareImageFolder, FindsImagesByTheirPathBelowTheFirmwareKeyAndNothingElse) {
    QTemporaryDir dir;
    // Opening a file for writing does not create its parent folder, so that has to exist first.
    QDir(dir.path()).mkpath("tenvo");
    QFile file(dir.filePath("tenvo/tenvo_220925_v12.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("image");
    file.close();
    const FirmwareImageFolder folder(dir.path());
    const std::string key = "assets/firmware/tenvo/tenvo_220925_v12.bin";
    // The "assets/firmware/" part of the key is replaced by the folder's own path; the rest is
    // kept as it is.
    EXPECT_EQ(folder.pathOf(key), dir.filePath("tenvo/tenvo_220925_v12.bin"));
    EXPECT_TRUE(folder.contains(key));
    EXPECT_EQ(folder.read(key), "image");
    // For an absent image contains() answers false while read() throws, so callers who only want
    // to know should ask first.
    EXPECT_FALSE(folder.contains("assets/firmware/tenvo/tenvo_180925_v11.bin"));
    EXPECT_THROW(folder.read("assets/firmware/tenvo/tenvo_180925_v11.bin"), std::runtime_error);

    // Keys outside the firmware folder's tree are never files.
    for (const std::string bad : {"assets/old_datasets/x.csv", "assets/firmware/../secret",
                                  "assets/firmware//etc/passwd", "assets/firmware/"}) {
        SCOPED_TRACE(bad);
        // Either no path at all or one that begins with the folder is accepted here.
        EXPECT_FALSE(folder.pathOf(bad) && !folder.pathOf(bad)->startsWith(dir.path()));
        EXPECT_FALSE(folder.contains(bad));
    }
    // A path with ".." could still begin with the folder's text and pass the check above, so this
    // key must give no path.
    EXPECT_FALSE(folder.pathOf("assets/firmware/../secret"));

    // The build's folder is empty: no image at all.
    const FirmwareImageFolder none;
    EXPECT_FALSE(none.pathOf(key));
    EXPECT_FALSE(none.contains(key));
    for (const FirmwareOption& option : FirmwareOption::catalogue())
        EXPECT_FALSE(none.contains(option.assetPath));
}

// Installed means a catalogue image where the catalogue looks for it; anything else in the folder
// leaves the "no images" text up, naming the folder and the layout it expects.
TEST(FirmwareImageFolder, CountsAsInstalledOnlyWithACatalogueImageInItsFamilyFolder) {
    LocalizationScope texts;
    texts.load(Locale("en"));
    struct Layout {
        const char* name;
        // Paths relative to the folder; a trailing slash means that only the directory is made.
        std::vector<const char*> files;
        bool installed;
    };
    const std::vector<Layout> layouts{
        {"nothing", {}, false},
        {"image straight in the folder", {"tenvo_220925_v12.bin"}, false},
        {"image in the wrong family", {"stadex/tenvo_220925_v12.bin"}, false},
        {"unknown file in a family folder", {"tenvo/readme.txt"}, false},
        {"empty family folders", {"tenvo/", "stadex/"}, false},
        {"cable image in place", {"tenvo/tenvo_220925_v12.bin"}, true},
        {"hub image beside stray files", {"notes.txt", "vg_wireless/vigrant_hub_v1_4.bin"}, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir dir;
        for (const QString file : layout.files) {
            // For "tenvo/" this gives "tenvo", and for a bare file name ".", so one call serves
            // directories, nested files and files at the top.
            QDir(dir.path()).mkpath(QFileInfo(file).path());
            if (file.endsWith('/'))
                continue;
            QFile out(dir.filePath(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("image");
        }
        const FirmwareImageFolder folder(dir.path());
        EXPECT_EQ(folder.isInstalled(), layout.installed);
        const QString text = folder.noImagesText();
        // The text shows the path in the platform's own form, so the expected path is converted
        // before the search. It is checked for installed layouts as well.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(dir.path()))) << text.toStdString();
        for (const char* family : {"tenvo/", "stadex/", "adlox_harnex/", "vg_wireless/"})
            EXPECT_TRUE(text.contains(QLatin1String(family))) << text.toStdString();
    }
    EXPECT_FALSE(FirmwareImageFolder().isInstalled());
}

}  // namespace
}  // namespace vg
