#pragma once
// What the benchmarks that measure a layer against the bare client library share: an attachment of the client
// library's own.
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <string>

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

}  // namespace bench_support
