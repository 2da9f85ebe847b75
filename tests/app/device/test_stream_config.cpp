// The stream configuration file: the shipped file, the reader's messages and refusals, and the
// stream-info record built from a configuration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "StreamConfig.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Takes configuration text through the whole chain: JSON to a table of products, one product
// chosen from the table, and frame buffers sized from that product's camera settings. Text cases
// go through a new reader each time, so no case sees another's products, while the file tests call
// load on a path. Much of the behaviour shows only on standard output, so calls are wrapped in a
// capture, and one capture must end before the next begins because the framework allows a single
// active one. A document that cannot be parsed gives a nonzero result, whereas a bad array element
// is dropped with a message and the load still returns 0.
struct LoadResult {
    int nResult;
    std::string sOutput;
    std::map<std::string, ProductConfig> products;
};

// The reader lives only for this call, so its table is copied into the result. Callers must not
// hold a stdout capture of their own while calling, since this starts one.
LoadResult loadText(const std::string& sText) {
    StreamConfigReader reader;
    testing::internal::CaptureStdout();
    const int n = reader.loadFromText(sText.data(), sText.size());
    // Braced initialisers are evaluated left to right, and fetching the output also ends the
    // capture.
    return {n, testing::internal::GetCapturedStdout(), reader.products()};
}

// A valid product; keys in `sCameraExtra` (each followed by a comma) come first and so win over
// the defaults.
std::string product(const std::string& sName, const std::string& sCameraExtra = "",
                    const std::string& sControl = "",
                    const std::string& sFormat = "yuyv_and_temp") {
    // The four heights agree: 192 image + 2 information + 192 temperature + 0 dummy = 386, the
    // full frame height.
    std::string s = "{\"product\":\"" + sName + "\",\"camera\":{" + sCameraExtra + "\"format\":\"" +
                    sFormat +
                    "\",\"width\":256,\"height\":386,\"image_info_height\":192,"
                    "\"info_line_height\":2,\"temp_info_height\":192,\"dummy_info_height\":0,"
                    "\"image_info_ratio\":2,\"info_line_ratio\":2,\"temp_line_ratio\":2,"
                    "\"dummy_info_ratio\":2}";
    // With an empty sControl the "control" key is left out altogether, which is a different input
    // from an empty control object.
    if (!sControl.empty()) {
        s += ",\"control\":" + sControl;
    }
    return s + "}";
}

// Both ids are pasted in verbatim, so the caller supplies the JSON quotes. "\"0x12\"" becomes a
// string, while 13428 without quotes becomes a number and exercises the type check.
std::string usbControl(const std::string& sPid, const std::string& sVid = "\"0x4321\"") {
    return "{\"is_usb_control\":true,\"usb_param\":{\"pid\":" + sPid + ",\"vid\":" + sVid +
           ",\"same_id\":0}}";
}

}  // namespace

// Runs the shipped configuration through every stage: load, choice, printing, buffer creation and
// release. Changing that file's ids, sizes or product name means changing the expectations here.
TEST(StreamConfig, ShippedFileDescribesTheSdkCamera) {
    StreamConfigReader reader;
    testing::internal::CaptureStdout();
    ASSERT_EQ(reader.load(QStringLiteral(VEXMOR_SOURCE_DIR "/cfg/stream_win.conf")), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(reader.products().size(), 1u);
    ProductConfig config;
    // One capture spans the choice and the printing, so sOut holds the menu as well as the
    // settings.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(selectProductConfig(reader.products(), &config));
    printProductConfig(config);
    const std::string sOut = testing::internal::GetCapturedStdout();
    EXPECT_THAT(sOut, HasSubstr("1: Lx48\n"));
    EXPECT_THAT(sOut, HasSubstr("control use usb, pid: 0x4321, vid: 0x3474, same_id: 0\n"));
    EXPECT_THAT(sOut, HasSubstr("format: YUYV_AND_TEMP, width: 256, height: 386\n"));
    EXPECT_EQ(config.camera.format, YUYV_AND_TEMP);
    // The module's USB identity: vendor 0x3474, product 0x4321.
    EXPECT_EQ(config.camera.uvc_stream.pid, 0x4321);
    EXPECT_EQ(config.camera.uvc_stream.vid, 0x3474);
    EXPECT_EQ(config.camera.uvc_stream.fps, 25);
    EXPECT_TRUE(config.control.is_usb_control);
    // The ids occur twice in a product, under the camera's stream and under the control channel,
    // and are parsed into separate fields, so both are checked.
    EXPECT_EQ(config.control.usb_param.pid, 0x4321);

    StreamFrameInfo info;
    testing::internal::CaptureStdout();
    ASSERT_EQ(createStreamInfo(&info, config.camera, false, true), 0);
    const std::string sInfo = testing::internal::GetCapturedStdout();
    EXPECT_EQ(info.raw_byte_size, 0x30400);
    EXPECT_EQ(info.raw_temp_byte_size, 0);
    EXPECT_EQ(info.image_info.byte_size, 0x18000);
    EXPECT_EQ(info.information_line.byte_size, 0x400);
    EXPECT_EQ(info.dummy_info.byte_size, 0);
    EXPECT_EQ(info.dummy_frame, nullptr);
    EXPECT_NE(info.raw_frame, nullptr);
    EXPECT_THAT(sInfo, HasSubstr("stream_info image:256x192,information_line:256x2,temp:256x192,"
                                 "dummy:256x0\n"));
    EXPECT_THAT(sInfo, HasSubstr("stream_info->raw_byte_size = 0x30400\n"));
    // A second creation on live buffers allocates nothing.
    testing::internal::CaptureStdout();
    EXPECT_NE(createStreamInfo(&info, config.camera, false, true), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("create_data_demo failed!\n"));
    EXPECT_EQ(freeStreamInfo(&info), 0);
    // Releasing also clears the pointer, so the record no longer looks live.
    EXPECT_EQ(info.raw_frame, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(freeStreamInfo(nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "stream_frame_info is NULL\n");
}

// Here the frame is divided over two raw buffers: image and information line in one, temperature
// and dummy lines in the other. The overall height is not set, as the expected sizes follow from
// the region heights alone.
TEST(StreamConfig, SplitTemperatureRegion) {
    DataConfig data;
    data.width = 256;
    data.image_info_height = 192;
    data.info_line_height = 2;
    data.temp_info_height = 192;
    data.dummy_info_height = 4;
    data.image_info_ratio = data.info_line_ratio = data.temp_line_ratio = 2.0f;
    // A fractional ratio shows that the multiplication is not done on a ratio cut down to an
    // integer: 256 x 4 x 1.5 = 1536 bytes, where a ratio of 1 would give 1024.
    data.dummy_info_ratio = 1.5f;
    data.open_temp_measure = true;
    StreamFrameInfo info;
    testing::internal::CaptureStdout();
    ASSERT_EQ(createStreamInfo(&info, data, true, false), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(info.raw_byte_size, 0x18000 + 0x400);
    EXPECT_EQ(info.raw_temp_byte_size, 0x18000 + 1536);
    EXPECT_NE(info.raw_temp_frame, nullptr);
    freeStreamInfo(&info);
}

// Each document is an array whose elements are judged one by one. A refused element costs only
// itself, so the result is 0 in every case and the product count tells what survived.
TEST(StreamConfig, ReaderCasesAndMessages) {
    struct Case {
        const char* name;
        std::string sDocument;
        size_t nProducts;
        const char* pMessage;  // expected on standard output, or null
    };
    // Most refusals spoil one value of an otherwise valid product, placed ahead of the default so
    // that it is the one read. The bad vid case keeps a good pid, so parsing gets as far as the
    // vid. 1e300 is a valid JSON number that no int can hold, so it must be range checked before
    // conversion.
    const Case cases[] = {
        {"later product of the same name wins",
         "[" + product("A", "\"width\":100,") + "," + product("A") + "]", 1, nullptr},
        {"no uvc stream is fine", "[" + product("A") + "]", 1, nullptr},
        {"all control flags false: no channel",
         "[" + product("A", "", "{\"is_usb_control\":false}") + "]", 1, nullptr},
        {"missing product", "[{\"camera\":{}}]", 0, "not found product object item\n"},
        {"product not a string", "[{\"product\":5,\"camera\":{}}]", 0,
         "not found product object item\n"},
        {"missing camera", "[{\"product\":\"A\"}]", 0, "parse data config failed\n"},
        {"illicit format", "[" + product("A", "", "", "rgb") + "]", 0, "set an illicit format\n"},
        {"width as a string", "[" + product("A", "\"width\":\"256\",") + "]", 0,
         "not found width object item\n"},
        {"negative height", "[" + product("A", "\"height\":-1,") + "]", 0, "height out of range\n"},
        {"huge width", "[" + product("A", "\"width\":1e300,") + "]", 0, "width out of range\n"},
        {"huge ratio", "[" + product("A", "\"image_info_ratio\":1e9,") + "]", 0,
         "image_info_ratio out of range\n"},
        {"flag of the wrong type", "[" + product("A", "\"is_auto_image\":\"yes\",") + "]", 0,
         "is_auto_image is not true or false\n"},
        {"pid without prefix", "[" + product("A", "", usbControl("\"3474\"")) + "]", 0,
         "pid set error\n"},
        {"pid too short", "[" + product("A", "", usbControl("\"0x12\"")) + "]", 0,
         "pid set error\n"},
        {"pid with a bad digit", "[" + product("A", "", usbControl("\"0x34G4\"")) + "]", 0,
         "pid set error\n"},
        {"pid as a number", "[" + product("A", "", usbControl("13428")) + "]", 0,
         "not found pid object item\n"},
        {"bad vid", "[" + product("A", "", usbControl("\"0x3474\"", "\"0X4321\"")) + "]", 0,
         "vid set error\n"},
        {"usb without usb_param", "[" + product("A", "", "{\"is_i2c_usb_control\":true}") + "]", 0,
         "use usb control but not found usb_param in json\n"},
        {"uart without uart_param", "[" + product("A", "", "{\"is_uart_control\":true}") + "]", 0,
         "use uart control but not found uart_param in json\n"},
        {"uart without com_index",
         "[" + product("A", "", "{\"is_uart_control\":true,\"uart_param\":{}}") + "]", 0,
         "not found com_index object item\n"},
        {"uvc stream without device info",
         "[" + product("A", "\"uvc_stream\":{\"width\":1},") + "]", 0, "not found dev_info_obj\n"},
        {"v4l2 stream of an unknown type",
         "[" +
             product("A",
                     "\"v4l2_stream\":[{\"device_name\":\"v\",\"type\":\"x\",\"fps\":1,"
                     "\"dev_width\":1,\"dev_height\":1}],") +
             "]",
         0, "set stream not image or temp\n"},
        {"not an array element", "[5, " + product("B") + "]", 1, "failed parse config object[0]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = loadText(c.sDocument);
        EXPECT_EQ(result.nResult, 0);
        EXPECT_EQ(result.products.size(), c.nProducts);
        if (c.pMessage != nullptr) {
            EXPECT_THAT(result.sOutput, HasSubstr(c.pMessage));
        }
        // The cases that leave no product have a single element, hence index 0. The mixed case
        // keeps product B, so its element message is checked through pMessage instead.
        if (c.nProducts == 0) {
            EXPECT_THAT(result.sOutput, HasSubstr("failed parse config object[0]\n"));
        }
    }
    // Two precedence rules meet here. Inside the first object the earlier width, 100, beats the
    // default 256; between objects of the same name the later one replaces the earlier, so the
    // table ends with 256.
    EXPECT_EQ(loadText("[" + product("A", "\"width\":100,") + "," + product("A") + "]")
                  .products.at("A")
                  .camera.width,
              256);
}

// An id is a lower-case 0x followed by four hex digits of either case, and text after those six
// characters is ignored: "0x3474zz" still gives 0x3474 = 13428. A sign does not count as a digit,
// so "0x-123" is refused although it has the right length.
TEST(StreamConfig, HexIds) {
    struct Case {
        const char* pText;
        bool bOk;
        int nValue;
    };
    const Case cases[] = {
        {"0x3474", true, 13428},  {"0x3474zz", true, 13428}, {"0xFFFF", true, 65535},
        {"0xabcd", true, 0xABCD}, {"3474", false, 0},        {"0x347", false, 0},
        {"0X3474", false, 0},     {"0x-123", false, 0},      {"", false, 0},
    };
    for (const Case& c : cases) {
        // -1 lies outside the range of four hex digits, so a success that never wrote the value
        // would be noticed.
        int nValue = -1;
        EXPECT_EQ(parseHexId(c.pText, &nValue), c.bOk) << c.pText;
        // After a refusal the output value is left unchecked; callers have only the returned flag
        // to go by.
        if (c.bOk) {
            EXPECT_EQ(nValue, c.nValue) << c.pText;
        }
    }
}

TEST(StreamConfig, UnreadableOrMalformedFilesFail) {
    QTemporaryDir dir;
    StreamConfigReader reader;
    testing::internal::CaptureStdout();
    EXPECT_NE(reader.load(dir.filePath("missing.conf")), 0);
    // The capture has to end here because loadText starts its own.
    testing::internal::GetCapturedStdout();
    const LoadResult broken = loadText("[{\"product\": ");
    EXPECT_NE(broken.nResult, 0);
    // The comparison is exact, so a parse failure prints this one line and nothing about single
    // elements.
    EXPECT_EQ(broken.sOutput, "failed parse json\n");
    const LoadResult notArray = loadText("{\"product\":\"A\"}");
    // The text is valid JSON with an object at the top instead of an array. Only the empty table
    // is required; the return value is not pinned down.
    EXPECT_TRUE(notArray.products.empty());
}

// A file past the size limit is refused before it is read, and the products loaded before stay.
TEST(StreamConfig, OversizeFilesAreRefusedAndTheTableStays) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath("stream_win.conf");
    const std::string sGood = "[" + product("Kept") + "]";
    struct Case {
        const char* name;
        qint64 nSize;  // the good document padded with spaces to this size
    };
    // The first size checks the exact boundary. The second, 3221225472 bytes, is above the signed
    // 32-bit maximum of 2147483647, so a size narrowed to int could turn negative and slip under
    // the limit.
    const Case cases[] = {
        {"one byte over", kStreamConfigMaxBytes + 1},
        {"sparse 3 GiB", 3ll << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamConfigReader reader;
        {
            // The inner scope closes the file and flushes it before the reader opens the same
            // path. Truncating removes the padding left by the previous case.
            QFile file(sPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(sGood.data(), static_cast<qint64>(sGood.size()));
        }
        testing::internal::CaptureStdout();
        ASSERT_EQ(reader.load(sPath), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(reader.products().count("Kept"), 1u);
        {
            // Spaces after the document keep it valid JSON; a sparse tail reads as zeros.
            QFile file(sPath);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            if (c.nSize <= kStreamConfigMaxBytes + 1) {
                // ReadWrite opens at position 0, so without the seek the spaces would overwrite
                // the document.
                file.seek(file.size());
                file.write(QByteArray(static_cast<int>(c.nSize - file.size()), ' '));
            } else {
                ASSERT_TRUE(file.resize(c.nSize));
            }
        }
        testing::internal::CaptureStdout();
        // The same reader is used again on purpose: the refused load must leave the table from the
        // first load in place.
        EXPECT_EQ(reader.load(sPath), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "config file too large\n");
        EXPECT_EQ(reader.products().count("Kept"), 1u);
    }
    // At the limit the file is read.
    QFile file(sPath);
    // Truncating also drops the 3 GiB tail of the last case.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(sGood.data(), static_cast<qint64>(sGood.size()));
    // Document and padding together come to exactly kStreamConfigMaxBytes, so the limit itself is
    // still accepted.
    file.write(
        QByteArray(static_cast<int>(kStreamConfigMaxBytes) - static_cast<int>(sGood.size()), ' '));
    // This file object lives to the end of the test, so it is closed by hand to get buffered bytes
    // to disk before the load.
    file.close();
    StreamConfigReader reader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.load(sPath), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.products().count("Kept"), 1u);
}

// No input is supplied, yet a product is chosen: with nine entries it is the eighth, and an empty
// table gives false.
TEST(StreamConfig, ProductChoice) {
    std::map<std::string, ProductConfig> products;
    ProductConfig config;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(selectProductConfig(products, &config));
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 9; ++i) {
        ProductConfig entry;
        // The width serves as a marker that tells which entry was copied out. Single-digit names
        // keep the map's name order equal to the numeric order.
        entry.camera.width = i;
        products["P" + std::to_string(i)] = entry;
    }
    testing::internal::CaptureStdout();
    ASSERT_TRUE(selectProductConfig(products, &config));
    const std::string sOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(config.camera.width, 7);  // the eighth in name order
    // Row 0 is taken by quitting, so entry i appears in row i + 1: P0 is row 1 and P8 is row 9.
    EXPECT_THAT(sOut, HasSubstr("********** select product **********\n0: quit process\n1: P0\n"));
    EXPECT_THAT(sOut, HasSubstr("9: P8\n*********** input number ***********\n"));
}

// Sizes are computed from numbers that may not have come through the reader, so creation has to
// check the result itself and leave the pointers null on refusal.
TEST(StreamConfig, HostileSizesAllocateNothing) {
    DataConfig data;
    // Each factor is at its own limit; it is their product that is too large and must be caught
    // before any allocation.
    data.width = kStreamConfigMaxInt;
    data.image_info_height = kStreamConfigMaxInt;
    data.image_info_ratio = kStreamConfigMaxRatio;
    StreamFrameInfo info;
    testing::internal::CaptureStdout();
    EXPECT_EQ(createStreamInfo(&info, data, false, true), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(info.raw_frame, nullptr);
    // A negative width with a positive height gives a negative pixel count, -5 x 10 = -50, which
    // must not be converted to a huge unsigned size. The record from the failed call is used
    // again, which works because its pointers are still null.
    data.width = -5;
    data.image_info_height = 10;
    testing::internal::CaptureStdout();
    EXPECT_EQ(createStreamInfo(&info, data, false, true), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(info.image_frame, nullptr);
}
