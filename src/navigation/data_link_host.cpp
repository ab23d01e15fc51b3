/*
 * Forwards the link's port calls to the single port kCommPort and wraps user data in memory
 * streams for the find runner. A missing server or find runner turns the calls that need it into
 * no-ops.
 */
#include "navigation/data_link_host.h"

#include <new>

#include "kernel/stream.h"

namespace navigation {

void tSerialLinkHost::SetPortsReserved(bool reserved) {
  if (server_) server_->SetPortsReserved(reserved);
}

bool tSerialLinkHost::OpenLinkPort(int32_t baud, host::tSerialReceiveFn receive, void* context) {
  const host::tSerialOpenResult r = ports_.OpenPort(kCommPort, baud, receive, context);
  // An already open port counts as success too, so a repeated open does not fail the link.
  return r == host::tSerialOpenResult::kOpened || r == host::tSerialOpenResult::kAlreadyOpen;
}

void tSerialLinkHost::CloseLinkPort() {
  ports_.Close(kCommPort);
}

bool tSerialLinkHost::WriteLink(const uint8_t* bytes, int32_t count) {
  return ports_.Write(kCommPort, bytes, count);
}

void tSerialLinkHost::ConfigureLink(int32_t baud) {
  ports_.Configure(kCommPort, baud);
}

void tSerialLinkHost::SendUserData() {
  if (!finds_) return;
  // DataSearch writes the unit's user data into the stream and sends it.
  tSharedObjectRef stream(new (std::nothrow) tMemoryStream());
  if (stream) finds_->SendUserDataSerial(stream);
}

void tSerialLinkHost::ReceiveUserData(const uint8_t* bytes, int32_t count) {
  if (!finds_) return;
  auto* memory = new (std::nothrow) tMemoryStream();
  tSharedObjectRef stream(memory);
  if (!stream) return;
  // The raw pointer only reaches the stream's own methods; the reference owns the object and frees
  // it on each early return. A failed write drops the data whole, so the runner gets no cut-off
  // stream.
  memory->SetVersion(kLinkUserDataVersion);
  memory->Write(bytes, count);
  if (memory->HasWriteFailed()) return;
  finds_->ReceiveUserDataSerial(stream);
}

}  // namespace navigation
