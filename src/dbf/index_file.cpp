// The index layer's factory, registered when that layer is linked in.
#include "dbf/index_file.h"

namespace dbf {

namespace {
IndexFileFactory& factorySlot()
{
    static IndexFileFactory factory;
    return factory;
}
}  // namespace

void setIndexFileFactory(IndexFileFactory factory) { factorySlot() = std::move(factory); }
const IndexFileFactory& indexFileFactory() { return factorySlot(); }

}  // namespace dbf
