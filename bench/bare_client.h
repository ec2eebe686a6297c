#pragma once
// What the benchmarks that measure a layer against the bare client library share: an attachment of the client
// library's own, and a statement prepared on it.
#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace bench_support {

struct Bare {
  Firebird::IMaster* master = Firebird::fb_get_master_interface();
  Firebird::ThrowStatusWrapper status{master->getStatus()};
  Firebird::IAttachment* att = nullptr;
  explicit Bare(const std::string& path) {
    Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    Firebird::IProvider* prov = master->getDispatcher();
    att = prov->attachDatabase(&status, path.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    dpb->dispose();
    prov->release();
  }
  ~Bare() {
    try {
      att->detach(&status);
    } catch (const Firebird::FbException& e) {
      char buf[1024];
      master->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
      std::fprintf(stderr, "detach: %s\n", buf);
    }
    status.dispose();
  }
};

// A statement of the bare client prepared once: its parameters set in the engine's own types straight into
// the message, its rows fetched into a buffer and each value's bytes touched, as a caller reading them would.
class TBareStatement {
 public:
  TBareStatement(Bare& bare, Firebird::ITransaction* tra, const std::string& sql) : bare_(bare) {
    stmt_ = bare.att->prepare(&bare.status, tra, 0, sql.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    in_ = stmt_->getInputMetadata(&bare.status);
    out_ = stmt_->getOutputMetadata(&bare.status);
    inBuf_.resize(in_->getMessageLength(&bare.status));
    outBuf_.resize(out_->getMessageLength(&bare.status));
    for (unsigned i = 0; i < in_->getCount(&bare.status); ++i)
      inputs_.push_back({in_->getType(&bare.status, i) & ~1u, in_->getScale(&bare.status, i),
                         in_->getLength(&bare.status, i), in_->getOffset(&bare.status, i),
                         in_->getNullOffset(&bare.status, i)});
    for (unsigned i = 0; i < out_->getCount(&bare.status); ++i)
      outputs_.push_back({out_->getType(&bare.status, i) & ~1u, out_->getScale(&bare.status, i), out_->getLength(&bare.status, i),
                          out_->getOffset(&bare.status, i), out_->getNullOffset(&bare.status, i)});
  }
  ~TBareStatement() {
    in_->release();
    out_->release();
    stmt_->free(&bare_.status);
  }
  TBareStatement(const TBareStatement&) = delete;
  TBareStatement& operator=(const TBareStatement&) = delete;

  void SetNull(unsigned i) { Flag(i, -1); }
  void Set(unsigned i, double v) {
    const TSlot& s = inputs_[i];
    uint8_t* at = &inBuf_[s.offset];
    const auto put = [at](auto n) { std::memcpy(at, &n, sizeof n); };
    const int64_t whole = std::llround(v * std::pow(10.0, -s.scale));  // a scaled integer's units
    switch (s.type) {
      case SQL_DOUBLE: put(v); break;
      case SQL_FLOAT: put(static_cast<float>(v)); break;
      case SQL_SHORT: put(static_cast<int16_t>(whole)); break;
      case SQL_LONG: put(static_cast<int32_t>(whole)); break;
      case SQL_INT64: put(whole); break;
      default: Set(i, std::to_string(v)); return;
    }
    Flag(i, 0);
  }
  void Set(unsigned i, const std::string& v) {
    const TSlot& s = inputs_[i];
    uint8_t* at = &inBuf_[s.offset];
    const size_t n = std::min<size_t>(v.size(), s.length);
    if (s.type == SQL_VARYING) {
      const uint16_t len = static_cast<uint16_t>(n);
      std::memcpy(at, &len, 2);
      std::memcpy(at + 2, v.data(), n);
    } else {  // SQL_TEXT, padded with blanks
      std::memcpy(at, v.data(), n);
      std::memset(at + n, ' ', s.length - n);
    }
    Flag(i, 0);
  }
  // A text blob of `text`, made in `tra`, as the parameter.
  void SetBlob(unsigned i, const std::string& text, Firebird::ITransaction* tra) {
    ISC_QUAD id{};
    Firebird::IBlob* blob = bare_.att->createBlob(&bare_.status, tra, &id, 0, nullptr);
    if (!text.empty()) blob->putSegment(&bare_.status, static_cast<unsigned>(text.size()), text.data());
    blob->close(&bare_.status);
    std::memcpy(&inBuf_[inputs_[i].offset], &id, sizeof id);
    Flag(i, 0);
  }
  void SetTimestamp(unsigned i, const ISC_TIMESTAMP& v) {
    const TSlot& s = inputs_[i];
    if (s.type == SQL_TYPE_DATE) std::memcpy(&inBuf_[s.offset], &v.timestamp_date, sizeof v.timestamp_date);
    else std::memcpy(&inBuf_[s.offset], &v, sizeof v);
    Flag(i, 0);
  }

  // Every row read, each value's bytes touched; their number.
  int Read(Firebird::ITransaction* tra) {
    return ReadEach(tra, [this](const TBareStatement&) {
      for (const TSlot& s : outputs_) {
        if (*reinterpret_cast<const int16_t*>(&outBuf_[s.nullOffset])) continue;
        const unsigned length =
            s.type == SQL_VARYING ? *reinterpret_cast<const uint16_t*>(&outBuf_[s.offset]) + 2u : s.length;
        for (unsigned b = 0; b < length; ++b) sink_ += outBuf_[s.offset + b];
      }
    });
  }
  // The first column of the first row as a number (a generator's value, a count); no further row is fetched.
  double ReadNumber(Firebird::ITransaction* tra) {
    double v = 0;
    ReadEach(tra, [&v](const TBareStatement& r) { v = r.Number(0); }, 1);
    return v;
  }
  // Every row (or the first `most`) handed to `row`, which reads its values through Number and Text; their
  // number.
  template <class F>
  int ReadEach(Firebird::ITransaction* tra, F row, int most = std::numeric_limits<int>::max()) {
    Firebird::IResultSet* rs = stmt_->openCursor(&bare_.status, tra, in_, inBuf_.data(), out_, 0);
    int rows = 0;
    while (rows < most && rs->fetchNext(&bare_.status, outBuf_.data()) == Firebird::IStatus::RESULT_OK) {
      row(*this);
      ++rows;
    }
    rs->close(&bare_.status);
    return rows;
  }
  bool IsNull(unsigned i) const { return *reinterpret_cast<const int16_t*>(&outBuf_[outputs_[i].nullOffset]) != 0; }
  // A column of the current row as a number (0 when null).
  double Number(unsigned i) const {
    if (IsNull(i)) return 0;
    const TSlot& s = outputs_[i];
    const uint8_t* at = &outBuf_[s.offset];
    const auto get = [at](auto n) {
      std::memcpy(&n, at, sizeof n);
      return n;
    };
    const double unit = std::pow(10.0, s.scale);
    switch (s.type) {
      case SQL_DOUBLE: return get(double{});
      case SQL_FLOAT: return get(float{});
      case SQL_SHORT: return get(int16_t{}) * unit;
      case SQL_LONG: return get(int32_t{}) * unit;
      case SQL_INT64: return static_cast<double>(get(int64_t{})) * unit;
      default: return 0;
    }
  }
  // A text column of the current row, as the engine sent it.
  std::string Text(unsigned i) const {
    if (IsNull(i)) return {};
    const TSlot& s = outputs_[i];
    const char* at = reinterpret_cast<const char*>(&outBuf_[s.offset]);
    if (s.type == SQL_VARYING) return std::string(at + 2, *reinterpret_cast<const uint16_t*>(at));
    return std::string(at, s.length);
  }
  void Execute(Firebird::ITransaction* tra) {
    stmt_->execute(&bare_.status, tra, in_, inBuf_.data(), nullptr, nullptr);
  }
  // What the reads touched, for the compiler to keep them.
  unsigned Sink() const { return sink_; }

 private:
  struct TSlot {
    unsigned type;
    int scale;
    unsigned length, offset, nullOffset;
  };
  void Flag(unsigned i, int16_t v) { std::memcpy(&inBuf_[inputs_[i].nullOffset], &v, 2); }

  Bare& bare_;
  Firebird::IStatement* stmt_ = nullptr;
  Firebird::IMessageMetadata *in_ = nullptr, *out_ = nullptr;
  std::vector<uint8_t> inBuf_, outBuf_;
  std::vector<TSlot> inputs_, outputs_;
  unsigned sink_ = 0;
};

}  // namespace bench_support
