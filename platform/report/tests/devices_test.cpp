/*
 * Prints small reports through the output devices and looks for the results in the finished files,
 * the collected drawing commands or the spool folder. Pictures are made on the spot with libjpeg
 * and libpng, so their size and bytes are known when the PDF and the reloaded template are
 * compared with them. The later tests cover bar codes and shapes, the order of copies, the choice
 * of a device by name, and printing to a file in place of the printer.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>

extern "C" {
#include <jpeglib.h>
}

#include "platform/report/archive_device.h"
#include "platform/report/device.h"
#include "platform/report/image_data.h"
#include "platform/report/pdf_device.h"
#include "platform/report/preview.h"
#include "platform/report/printer_device.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/tests/test_support.h"
#include "platform/report/template_text.h"
#include "testing/bounded_run.h"
#include "testing/db_fixture.h"

using namespace rpt;

namespace {

// Compresses into memory, so the bytes can be compared without a file. The colour space has to be
// set before jpeg_set_defaults, which derives its settings from it.
std::string MakeJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    // Only red is set, rising from left to right: at a width of 64 it goes from 0 to 251.
    for (int x = 0; x < w; ++x) row[x * 3] = static_cast<unsigned char>(x * 255 / w);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // libjpeg allocated the buffer and leaves it to the caller, so it is copied first and then
  // freed. Its address and size are final only after jpeg_finish_compress.
  std::string out(reinterpret_cast<char*>(buf), size);
  free(buf);
  return out;
}

// Writes the picture to the given path and also returns the bytes of that file.
std::string MakePng(const std::string& path, int w, int h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      row[x * 4 + 2] = 200;
      // The left half is opaque and the right half fully transparent: of 20 columns, 0 to 9 get
      // 255 and 10 to 19 get 0. The PDF therefore has real transparency to carry.
      row[x * 4 + 3] = static_cast<unsigned char>(x < w / 2 ? 255 : 0);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing writes out what is still buffered, so it has to happen before the file is read back.
  std::fclose(f);
  return rpt_test::ReadFile(path);
}

// Each test works in a fresh folder, which is removed afterwards with all that was printed into
// it.
class DevicesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testing_support::MakeTempFolder("brul-dev"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(DevicesTest, PdfEmbedsJpegAsItIsAndPngWithItsTransparency) {
  std::string jpegBytes = MakeJpeg(64, 32);
  MakePng(folder_ + "/p.png", 20, 10);
  TppReport r;
  r.DetailBand().mmHeight = 60000;
  auto& jpeg = r.DetailBand().Add<TppImage>("ppImage1");
  jpeg.LoadFromBytes(jpegBytes);
  jpeg.mmWidth = 40000;
  jpeg.mmHeight = 40000;
  jpeg.Stretch = true;  // kept in proportion: 40 x 20 mm
  auto& png = r.DetailBand().Add<TppImage>("ppImage2");
  png.LoadFromFile(folder_ + "/p.png");
  png.mmLeft = 50000;
  png.mmWidth = png.mmHeight = 30000;
  // A missing file and an unknown format raise different errors. Both calls come after the good
  // picture was loaded, and the mask found in the PDF below shows that the picture stayed in
  // place.
  EXPECT_THROW(png.LoadFromFile(folder_ + "/missing.png"), base::EFOpenError);
  EXPECT_THROW(png.LoadFromBytes("GIF89a"), ERptError);
  r.SetTextFileName(folder_ + "/img.pdf");
  r.DeviceType = "PDFFile";
  r.Print();
  std::string pdf = rpt_test::ReadFile(folder_ + "/img.pdf");
  // The JPEG's bytes are in the file unchanged.
  EXPECT_NE(pdf.find(jpegBytes), std::string::npos);
  // DCTDecode is PDF's filter for JPEG data, and SMask is the separate mask image that carries the
  // PNG's alpha channel.
  EXPECT_NE(pdf.find("/Filter /DCTDecode"), std::string::npos);
  EXPECT_NE(pdf.find("/SMask"), std::string::npos);
  if (rpt_test::HaveTool("pdfimages")) {
    std::string list = rpt_test::RunCommand("pdfimages -list '" + folder_ + "/img.pdf' 2>&1");
    EXPECT_NE(list.find("jpeg"), std::string::npos) << list;
    EXPECT_NE(list.find("smask"), std::string::npos) << list;
  }
  // Saved in the template and back, the picture is the same.
  TppReport loaded;
  loaded.LoadFromText(r.SaveToText());
  auto* again = static_cast<TppImage*>(loaded.FindComponent("ppImage1"));
  ASSERT_TRUE(again && again->Picture());
  EXPECT_EQ(again->Picture()->Bytes, jpegBytes);
  EXPECT_EQ(again->Picture()->PixelWidth, 64);
}

// 33 KB of PNG for 16,500 x 16,500 pixels of 1-bit grey (decoded for the PDF it took 2 GB), and a JPEG whose
// header claims as many.
std::string HugePng(const std::string& path) {
  // The product is 272,250,000 pixels, more than ten times the 25 million allowed.
  const int side = 16500;
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, side, side, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // At one bit a pixel, 16500 pixels need 2062.5 bytes, rounded up to 2063. The rows are all zero,
  // which is why the file stays so small.
  std::vector<unsigned char> row((side + 7) / 8);
  for (int y = 0; y < side; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return rpt_test::ReadFile(path);
}

std::string HugeJpeg() {
  std::string bytes = MakeJpeg(16, 16);
  // In the frame header the two marker bytes are followed by two bytes of length and one of
  // precision, so the height starts at offset 5 and the width at 7. Both are stored high byte
  // first: 16500 becomes 40 74 in hex. The compressed data still belongs to a picture of 16 x 16.
  const size_t sof = bytes.find("\xFF\xC0");
  for (size_t at : {sof + 5, sof + 7}) {  // the height, then the width
    bytes[at] = static_cast<char>(16500 >> 8);
    bytes[at + 1] = static_cast<char>(16500 & 0xFF);
  }
  return bytes;
}

// Such pictures, stored in a template, are kept in it and left out of the report, which is drawn without
// them; picked by the user, they are refused with the bound.
TEST_F(DevicesTest, PicturesOfTooManyPixelsAreKeptButNotDrawn) {
  const std::string small = MakeJpeg(64, 32);
  for (const std::string& huge : {HugePng(folder_ + "/huge.png"), HugeJpeg()}) {
    // Bytes 1 to 3 of a PNG file spell "PNG", so a failure message tells the two pictures apart.
    SCOPED_TRACE(huge.substr(1, 3));
    TppImage picked;
    try {
      picked.LoadFromBytes(huge);
      ADD_FAILURE() << "read";
    } catch (const ERptError& e) {
      EXPECT_EQ(std::string(e.what()), "The picture of 16500 x 16500 pixels is too large to draw: a picture may have "
                                       "at most 25 million pixels");
    }
    // The whole print and reload run under RunBounded, and only the outcome "finished" passes.
    EXPECT_EQ(testing_support::RunBounded(
                  [&] {
                    TppReport r;
                    r.DetailBand().mmHeight = 60000;
                    auto& stored = r.DetailBand().Add<TppImage>("ppStored");
                    // The first byte of a PNG file is 0x89, which decides the class name stored
                    // ahead of the picture.
                    const std::string cls = huge[0] == '\x89' ? "TPNGImage" : "TJPEGImage";
                    // The stored form is the length of the class name in one byte (9 or 10 here),
                    // the name, the size of the picture in four bytes, low byte first, and then
                    // the picture. A size of 33000 is written as E8 80 00 00.
                    std::string data(1, static_cast<char>(cls.size()));
                    data += cls;
                    for (int i = 0; i < 4; ++i) data += static_cast<char>((huge.size() >> (8 * i)) & 0xFF);
                    // Set as property text, the way a template brings it in, because LoadFromBytes
                    // refuses a picture of this size.
                    stored.SetPropText("Picture.Data", EncodeBinary(data + huge));
                    auto& drawn = r.DetailBand().Add<TppImage>("ppDrawn");
                    drawn.LoadFromBytes(small);
                    drawn.mmLeft = 50000;
                    r.SetTextFileName(folder_ + "/huge.pdf");
                    r.DeviceType = "PDFFile";
                    r.Print();
                    const std::string pdf = rpt_test::ReadFile(folder_ + "/huge.pdf");
                    size_t images = 0;
                    for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
                         at = pdf.find("/Subtype /Image", at + 1))
                      ++images;
                    // The one image is the small JPEG, so the large picture added nothing and did
                    // not stop its neighbour from being drawn.
                    EXPECT_EQ(images, 1u);
                    EXPECT_NE(pdf.find(small), std::string::npos);
                    TppReport loaded;
                    loaded.LoadFromText(r.SaveToText());
                    auto* again = static_cast<TppImage*>(loaded.FindComponent("ppStored"));
                    ASSERT_TRUE(again && again->Picture());
                    // Compared inside EXPECT_TRUE, so that a failure does not print the whole
                    // picture.
                    EXPECT_TRUE(again->Picture()->Bytes == huge);
                  },
                  20, 256),
              "finished");
  }
}

TEST_F(DevicesTest, BarCodeAndShapesReachThePdf) {
  TppReport r;
  r.DetailBand().mmHeight = 30000;
  auto& bar = r.DetailBand().Add<TppBarCode>("ppBarCode1");
  bar.Data = "J1001";
  bar.mmHeight = 15000;
  auto& shape = r.DetailBand().Add<TppShape>("ppShape1");
  shape.Shape = static_cast<int>(TppShapeType::stEllipse);
  shape.mmLeft = 100000;
  shape.mmWidth = shape.mmHeight = 20000;
  auto& line = r.DetailBand().Add<TppLine>("ppLine1");
  line.Style = 1;
  line.mmTop = 25000;
  line.mmWidth = 150000;
  // Each page replaces the one before, which is enough for a report of one page.
  struct Collect : TppDevice {
    TppPage page;
    std::string DeviceName() const override { return "c"; }
    void ReceivePage(const TppPage& p) override { page = p; }
  } c;
  r.PrintToDevice(c);
  int bars = 0, lines = 0;
  for (const auto& cmd : c.page.Commands) {
    // Bars arrive as rectangles, so counting only those keeps the ellipse out of the number.
    if (auto* s = std::get_if<TDrawShape>(&cmd); s && s->Shape == TppShapeType::stRectangle) ++bars;
    if (std::holds_alternative<TDrawLine>(cmd)) ++lines;
  }
  EXPECT_EQ(bars, 7 * 5);  // "*J1001*": seven characters of five bars
  EXPECT_EQ(lines, 2);     // a double line
  EXPECT_EQ(c.page.Texts(), std::vector<std::string>{"J1001"});
  // Rendered without compression, so that the drawing operators can be found as plain text: "c"
  // adds a curve and "Tj" shows a string.
  std::string pdf = RenderPdf({c.page}, {"t", false});
  EXPECT_NE(pdf.find(" c\n"), std::string::npos);  // curves of the ellipse
  EXPECT_NE(pdf.find("(J1001) Tj"), std::string::npos);
}

TEST_F(DevicesTest, PrinterSpoolsCopiesCollatedOrNotAndUnknownDevicesFail) {
  std::vector<TppPage> pages(2);
  pages[0].AbsolutePageNo = 1;
  pages[1].AbsolutePageNo = 2;
  // Turns a list of pages into its page numbers, so that an order reads as a short string such as
  // "1212".
  auto order = [](const std::vector<TppPage>& ps) {
    std::string s;
    for (const auto& p : ps) s += std::to_string(p.AbsolutePageNo);
    return s;
  };
  // Collated copies repeat the whole document, the others repeat each page in turn. Zero copies
  // still give one.
  EXPECT_EQ(order(PagesForCopies(pages, 2, true)), "1212");
  EXPECT_EQ(order(PagesForCopies(pages, 2, false)), "1122");
  EXPECT_EQ(order(PagesForCopies(pages, 0, true)), "12");
  EXPECT_THROW(CreateDevice("Plotter"), ERptError);
  // The lookup ignores case, while the device reports its name in its own spelling.
  EXPECT_EQ(CreateDevice("textfile")->DeviceName(), "TEXTFile");
  EXPECT_EQ(DeviceFileExtension("ArchiveFile"), "RAF");
  TppPrinterDevice printer;
  printer.SpoolFolder = folder_;
  TppJobInfo job;
  job.DocumentName = "../Quote 17";
  // The job starts first, then takes its pages and is ended before the spool file is looked for.
  printer.StartJob(job);
  printer.ReceivePage(pages[0]);
  printer.EndJob();
  // The document name cannot lead the file out of the spool folder.
  EXPECT_EQ(std::filesystem::path(printer.LastSpoolFile).parent_path(), std::filesystem::path(folder_));
  EXPECT_TRUE(std::filesystem::exists(printer.LastSpoolFile));
  // The first text begins like an archive but has no valid content, the second is another format;
  // both raise the report error.
  EXPECT_THROW(DecodeArchive("BRULRAF1 broken data"), ERptError);
  EXPECT_THROW(DecodeArchive("%PDF-1.4"), ERptError);
}

// "Print to file" in the print dialog: the report goes through the PDF device into the chosen file, not to the
// printer, for that print only; a report that does not allow it prints as usual.
TEST_F(DevicesTest, PrintToFileFromThePrintDialogWritesThePdfDevicesFile) {
  if (!rpt_test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TppReport r;
  // This folder does not exist yet. Whether it appears later tells if the printer was used.
  r.SpoolFolder = folder_ + "/spool";
  r.DeviceType = "Printer";
  r.ShowPrintDialog = true;
  r.AllowPrintToFile = true;
  r.DetailBand().mmHeight = 10000;
  auto& label = r.DetailBand().Add<TppLabel>("ppLabel1");
  label.Caption = "Printed to a file";
  label.mmWidth = 80000;
  label.mmHeight = 6000;
  std::string chosen = folder_ + "/chosen.pdf";
  // Stands in for the user in the dialog: it enters a file name and lets the print go on. It holds
  // the variable by reference, so a later change of the name reaches it too.
  r.PrintDialogHook = [&](TppReport& report) {
    report.PrintToFileName = chosen;
    return true;
  };
  r.Print();
  ASSERT_TRUE(std::filesystem::exists(chosen));
  EXPECT_NE(rpt_test::PdfText(chosen).find("Printed to a file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(r.SpoolFolder));
  // The name is cleared after the print, so it does not redirect the next one.
  EXPECT_TRUE(r.PrintToFileName.empty());

  // From a preview's pages alike.
  chosen = folder_ + "/from preview.pdf";
  r.PrintToFileName = chosen;
  TppPage page;
  TDrawText text;
  text.Lines.push_back({10, 20, 40, "Preview page"});
  text.Width = 60;
  text.Height = 6;
  page.Commands.push_back(text);
  // The preview gets a page made by hand and the report whose settings it prints with, so the text
  // expected in the file can come only from that page.
  TppPreview withPage({page}, "Preview", &r);
  withPage.Print();
  ASSERT_TRUE(std::filesystem::exists(chosen));
  EXPECT_NE(rpt_test::PdfText(chosen).find("Preview page"), std::string::npos);
  EXPECT_TRUE(r.PrintToFileName.empty());

  // Not allowed: the name is ignored and the printer gets the job.
  r.AllowPrintToFile = false;
  // The hook now offers this new name, so only the switched-off permission keeps the file from
  // being written.
  chosen = folder_ + "/refused.pdf";
  r.Print();
  EXPECT_FALSE(std::filesystem::exists(chosen));
  // The folder appears with this print for the first time, which shows that the job went to the
  // printer.
  EXPECT_TRUE(std::filesystem::exists(r.SpoolFolder));
}

}  // namespace
