/*
 * Fills a search reply's typed fields from its answer before posting; other messages are posted
 * unchanged.
 */
#include "search/data_search_messages.h"

#include "kernel/mailbox.h"

namespace search {

int32_t PostSearchReply(const tMessageRef& reply, tMailAddress to) {
  if (auto* search = dynamic_cast<tSearchReply*>(reply.Get())) search->Publish();
  return PostMail(to, reply, kDataSearchPostTimeoutMs);
}

}  // namespace search
