#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace brevol {

// Small helpers over pugixml documents of workbook parts. Names are matched
// by their local part, so any namespace prefix serves.

std::string_view XmlLocalName(const char* qualified);

// Parses a piece of XML (a whole small part, or one captured element) in
// place; the text must outlive the document.
bool ParseXml(pugi::xml_document& document, std::string& text);

// The attribute `qualified` ("table:name"), else the first one with the same
// local name; empty when there is none.
const char* XmlAttribute(const pugi::xml_node& node, const char* qualified);

// The first child element with this local name.
pugi::xml_node XmlChild(const pugi::xml_node& node, std::string_view localName);

// Visits the descendants of `root` in document order without recursion
// (nesting may be deep). `visit(node)` returns whether to enter the node's
// children.
template <typename Visit> void VisitXmlDescendants(const pugi::xml_node& root, Visit visit)
{
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (visit(node) && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            break;
        }
        node = node.next_sibling();
    }
}

} // namespace brevol
