/*
 * Turns a Document into header fields and length-prefixed records, and rebuilds one from them; the
 * records carry no end mark, so reading relies on LineCount, and fields and records must belong
 * together.
 */
#include "document.h"

namespace gen {

void WriteDocumentFields(const Document& document, uint8_t* fields) {
  std::string clone_name = document.CloneName;
  clone_name.resize(kCloneNameBytes, '\0');
  WriteHeaderFields(fields, {static_cast<uint16_t>(document.Records.size()),
                             document.ColourTextAttr, document.HighlightAttr, clone_name.data()});
}

std::string RecordBytes(const Document& document) {
  std::string bytes;
  for (const std::string& record : document.Records) {
    // One byte holds the length, hence at most 255 bytes a record: "Hi" becomes 02 48 69, and an
    // empty line a single 00.
    bytes += static_cast<char>(record.size());
    bytes += record;
  }
  return bytes;
}

Document ReadDocument(const HeaderFields& fields, const uint8_t* records) {
  Document document;
  document.ColourTextAttr = fields.ColourTextAttr;
  document.HighlightAttr = fields.HighlightAttr;
  document.CloneName = fields.CloneName;
  const uint8_t* position = records;
  for (uint16_t i = 0; i < fields.LineCount; ++i) {
    const LineRecord record = ReadRecord(position);
    // The text is copied, so the Document does not depend on the image's memory afterwards.
    document.Records.emplace_back(reinterpret_cast<const char*>(record.Text), record.Length);
    position = record.Next;
  }
  return document;
}

Document ReadDocument(const ImageBlock& block) {
  return ReadDocument(block.Fields, block.Records);
}

}  // namespace gen
