/*
 * Helpers over pugixml: ParseXml parses a caller's buffer in place, while XmlAttribute and
 * XmlChild find an attribute or child element by local name, so any namespace prefix matches.
 */
#include "import/workbook/XmlNodes.h"

#include "import/workbook/XmlElementStream.h"

#include <cstring>

namespace brevol {

std::string_view XmlLocalName(const char* qualified)
{
    return XmlElementStream::LocalName(qualified);
}

bool ParseXml(pugi::xml_document& document, std::string& text)
{
    // parse_ws_pcdata keeps text nodes made only of whitespace, and the parse writes into the
    // bytes of text itself.
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    return static_cast<bool>(result);
}

const char* XmlAttribute(const pugi::xml_node& node, const char* qualified)
{
    if (const pugi::xml_attribute exact = node.attribute(qualified)) {
        return exact.value();
    }
    const std::string_view local = XmlLocalName(qualified);
    // Reached only when no attribute has the exact name; the first attribute in order with the
    // same local name wins.
    for (const pugi::xml_attribute attribute : node.attributes()) {
        if (XmlLocalName(attribute.name()) == local) {
            return attribute.value();
        }
    }
    return "";
}

pugi::xml_node XmlChild(const pugi::xml_node& node, std::string_view localName)
{
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && XmlLocalName(child.name()) == localName) {
            return child;
        }
    }
    return {};
}

} // namespace brevol
