// Reading a blend-tree document while it is parsed. The usual file is one
// object whose "nodes" member is an array of node objects; each node object
// becomes a small JSON value of its own, is read into a Node, and is dropped.
// The whole document never exists in memory at once, which makes a large
// file load in about the time the parser alone needs for it.
//
// Anything else (a document that is not an object, "nodes" given twice or as
// an object) is left to the reader of the whole parsed document.
#include <utility>

#include <nlohmann/json.hpp>

#include "json_values.h"
#include "node_reading.h"

using nlohmann::json;

namespace {

class NodeStream
{
public:
    explicit NodeStream(StreamedNodes& out) : out_(out) {}

    bool unusual = false;
    bool nodesSeen() const { return nodesSeen_; }

    bool null() { return Value(json(nullptr)); }
    bool boolean(bool value) { return Value(json(value)); }
    bool number_integer(json::number_integer_t value) { return Value(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Value(json(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return Value(json(value)); }
    bool string(std::string& value) { return Value(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Value(json(std::move(value))); } // never in JSON text

    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name)
    {
        if (skipped_ > 0)
            return true;
        if (!building_.empty())
        {
            // A name given twice keeps its last value, as the parsed document would.
            member_ = &building_.back()->get_ref<json::object_t&>()[std::move(name)];
            return true;
        }
        nodesMember_ = name == "nodes";
        framesMember_ = name == "frames";
        if (nodesMember_)
        {
            if (nodesSeen_)
                return Unusual();
            nodesSeen_ = true;
        }
        if (framesMember_)
        {
            if (framesSeen_)
                return Unusual();
            framesSeen_ = true;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const json::exception& error)
    {
        out_.parseError = error.what();
        return false;
    }

private:
    // Where the parser is, outside node objects and skipped values.
    enum class Place
    {
        Document, // before the document's value
        Root,     // among the members of the document object
        Nodes,    // among the elements of "nodes"
        Done,     // after the document's value
    };

    bool Unusual()
    {
        unusual = true;
        return false;
    }

    bool Open(json::value_t type)
    {
        if (skipped_ > 0)
        {
            ++skipped_;
            return true;
        }
        if (!building_.empty())
        {
            building_.push_back(&Add(json(type)));
            return true;
        }
        switch (place_)
        {
        case Place::Document:
            if (type != json::value_t::object)
                return Unusual();
            place_ = Place::Root;
            return true;
        case Place::Root:
            if (framesMember_)
            {
                // Frames are few: their value is kept whole.
                out_.frames = json(type);
                building_.push_back(&out_.frames);
                return true;
            }
            if (!nodesMember_)
                break;
            if (type != json::value_t::array)
                return Unusual(); // an object's members are nodes in key order
            place_ = Place::Nodes;
            return true;
        case Place::Nodes:
            if (type != json::value_t::object)
                break; // not a node
            node_ = json(json::value_t::object);
            building_.push_back(&node_);
            return true;
        case Place::Done: break;
        }
        skipped_ = 1;
        return true;
    }

    bool Close()
    {
        if (skipped_ > 0)
        {
            --skipped_;
            return true;
        }
        if (!building_.empty())
        {
            building_.pop_back();
            if (building_.empty() && place_ == Place::Nodes)
                ReadNode();
            else if (building_.empty())
                framesMember_ = false;
            return true;
        }
        place_ = place_ == Place::Nodes ? Place::Root : Place::Done;
        nodesMember_ = false;
        return true;
    }

    bool Value(json&& value)
    {
        if (skipped_ > 0)
            return true;
        if (!building_.empty())
        {
            Add(std::move(value));
            return true;
        }
        // A document that is a lone value; a "nodes" that is null or a lone
        // value holds no node, and the elements of "nodes" that are not objects
        // are none either.
        if (place_ == Place::Root && framesMember_)
        {
            out_.frames = std::move(value);
            framesMember_ = false;
        }
        return place_ == Place::Document ? Unusual() : true;
    }

    // Puts `value` in the open container of the node being built.
    json& Add(json&& value)
    {
        json& parent = *building_.back();
        if (parent.is_array())
        {
            auto& elements = parent.get_ref<json::array_t&>();
            elements.push_back(std::move(value));
            return elements.back();
        }
        *member_ = std::move(value);
        return *member_;
    }

    void ReadNode()
    {
        if (out_.failure)
            return; // the load has failed: the rest is only checked to be JSON
        try
        {
            Node& node = out_.nodes.emplace_back();
            const ReadPosition place = ReadNodeObject(node, node_, out_.maxId);
            out_.positions.push_back(place.position);
            if (place.outside)
                out_.outside.push_back({out_.nodes.size() - 1, place.x, place.y});
        }
        catch (const std::bad_alloc&)
        {
            throw; // the whole read ends: nothing is left to go on with
        }
        catch (UnknownNodeType& unknown)
        {
            unknown.ordinal = out_.nodes.size();
            out_.failure = std::current_exception();
        }
        catch (...)
        {
            out_.failure = std::current_exception();
        }
    }

    StreamedNodes& out_;
    Place place_ = Place::Document;
    bool nodesMember_ = false; // the value coming is the document's "nodes"
    bool nodesSeen_ = false;
    bool framesMember_ = false; // the value coming, or being built, is its "frames"
    bool framesSeen_ = false;
    int64_t skipped_ = 0;      // depth inside a value that is not read
    json node_;                // the node object being built
    std::vector<json*> building_; // its open containers, innermost last
    json* member_ = nullptr;      // where the next value of an object goes
};

} // namespace

StreamResult StreamNodes(std::string_view bytes, StreamedNodes& out)
{
    NodeStream stream(out);
    bool parsed = false;
    try
    {
        // Strict, no comments; the library skips a UTF-8 byte-order mark itself.
        parsed = json::sax_parse(bytes.data(), bytes.data() + bytes.size(), &stream, json::input_format_t::json,
                                 true, false);
    }
    catch (const std::bad_alloc&)
    {
        throw; // out of memory is no fault of the bytes
    }
    catch (const std::exception& error)
    {
        out.parseError = error.what();
        return StreamResult::CannotParse;
    }
    out.nodesMember = stream.nodesSeen();
    if (parsed)
        return StreamResult::Read;
    return stream.unusual ? StreamResult::Unusual : StreamResult::CannotParse;
}
