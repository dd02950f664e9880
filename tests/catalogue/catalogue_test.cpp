/*
 * Compares the registry of node types with a table written out by hand, so a changed id, label,
 * pin kind, colour or position has to be changed in both places. Pins and KindName flatten a
 * type's pins into one line of text to match a row, and ExpectLevels turns 8-bit levels into the
 * floats a colour holds. The other tests keep rules that the table cannot show, such as unique
 * ids, the form of a description, exact lookup and the link between category numbers and menu
 * order. They share constants only, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue.h"

namespace {

// A kind without a case comes out as "?", which occurs in no row of kExpected, so a registered pin
// of a new kind fails the table test until it is named here.
const char* KindName(PinKind kind)
{
    switch (kind)
    {
    case PinKind::Data: return "Data";
    case PinKind::Pose: return "Pose";
    case PinKind::Vector: return "Vector";
    case PinKind::Value: return "Value";
    case PinKind::Int: return "Int";
    case PinKind::String: return "String";
    case PinKind::Float: return "Float";
    case PinKind::Bool: return "Bool";
    }
    return "?";
}

// Writes pins in their order as id, quoted label and kind: the inputs of "pose" give file "File"
// String. An empty list gives "", which is how the table shows that base_pose takes nothing and
// actor puts nothing out.
std::string Pins(const std::vector<PinSpec>& pins)
{
    std::string text;
    for (const PinSpec& pin : pins)
    {
        // The text is empty before the first pin alone, so the separator stands between pins and
        // not at either end.
        if (!text.empty())
            text += "; ";
        text += std::string(pin.id) + " \"" + std::string(pin.label) + "\" " + KindName(pin.kind);
    }
    return text;
}

// What one registry entry should look like. The rows are matched by position, not by id, so a new
// type needs its row at the same place as in the registry.
struct Row
{
    const char* id;
    const char* name;
    // The number of the category, which also picks the row of kFamilyColor and so has to stay from
    // 0 to 7.
    int category;
    const char* inputs;
    // Compared with the text of the whole output list, so a second output would show up as a
    // mismatch.
    const char* output;
};

// The whole vocabulary, in registry order.
const Row kExpected[] = {
    {"anim", "Full Animation", 0, "file \"File\" String; syncId \"Sync ID\" Int; speedMod \"Speed Modifier (Optional)\" Value", "output \"Output Pose\" Pose"},
    {"pose", "Static Pose", 0, "file \"File\" String", "output \"Output Pose\" Pose"},
    {"base_pose", "Base Game Pose", 0, "", "output \"Output Pose\" Pose"},
    {"blend_1d", "Blend Space 1D", 1, "1 \"Pose 1\" Pose; 2 \"Pose 2\" Pose; val \"Value Input\" Value", "output \"Output Pose\" Pose"},
    {"blend_add", "Additive Blend", 1, "add \"Additive Pose\" Pose; full \"Full Pose\" Pose; val \"Value Input\" Value", "output \"Output Pose\" Pose"},
    {"ik_2b_adj", "IK Two Bone", 1, "pose \"Input Pose\" Pose; start_node \"Start Bone\" String; mid_node \"Mid Bone\" String; end_node \"End Bone\" String; mid_x \"Mid Axis X\" Float; mid_y \"Mid Axis Y\" Float; mid_z \"Mid Axis Z\" Float; target \"IK Target\" Vector", "output \"Output Pose\" Pose"},
    {"ik_1b", "IK One Bone", 1, "pose \"Input Pose\" Pose; bone \"Bone Name\" String; up_x \"Up Axis X\" Float; up_y \"Up Axis Y\" Float; up_z \"Up Axis Z\" Float; forward_x \"Forward Axis X\" Float; forward_y \"Forward Axis Y\" Float; forward_z \"Forward Axis Z\" Float; target \"IK Target\" Vector; offset \"Bone End Offset\" Vector", "output \"Output Pose\" Pose"},
    {"spring_bone", "Spring Bone", 1, "pose \"Input Pose\" Pose; bone \"Bone Name\" String; linearProps \"Linear Spring Properties (Optional)\" Data; angularProps \"Angular Spring Properties (Optional)\" Data; linearConstr \"Linear Constraint (Optional)\" Data; angularConstr \"Angular Constraint (Optional)\" Data", "output \"Output Pose\" Pose"},
    {"set_bone_rot", "Set Bone Rotation", 1, "pose \"Input Pose\" Pose; bone \"Bone Name\" String; is_ms \"Model Space\" Bool; rot \"Input Rotation\" Vector", "output \"Output Pose\" Pose"},
    {"set_bone_pos", "Set Bone Position", 1, "pose \"Input Pose\" Pose; bone \"Bone Name\" String; is_ms \"Model Space\" Bool; position \"Input Position\" Vector", "output \"Output Pose\" Pose"},
    {"fixed_val", "Fixed Value", 2, "val \"Value\" Float", "output \"Value Output\" Value"},
    {"var", "Variable", 2, "name \"Name\" String; defVal \"Default Value\" Float", "output \"Value Output\" Value"},
    {"smooth_rand", "Smoothed Random Value", 2, "dur_min \"Smooth Duration Min\" Float; dur_max \"Smooth Duration Max\" Float; diff_min \"Differential Min\" Float; diff_max \"Differential Max\" Float; delay_min \"Delay Min\" Float; delay_max \"Delay Max\" Float; edge \"Edge Threshold\" Float; syncId \"Sync ID\" Int", "output \"Value Output\" Value"},
    {"limit_roc", "Limit Rate-of-Change", 3, "input \"Value Input\" Value; roc \"Rate-of-Change/s\" Float", "output \"Value Output\" Value"},
    {"smooth_val", "Smooth Value", 3, "input \"Value Input\" Value; percent \"Percent/s\" Float", "output \"Value Output\" Value"},
    {"transform_range", "Transform Range", 3, "input \"Value Input\" Value; oldMin \"Old Min\" Float; oldMax \"Old Max\" Float; newMin \"New Min\" Float; newMax \"New Max\" Float", "output \"Value Output\" Value"},
    {"get_bone_rot", "Get Bone Rotation", 4, "pose \"Input Pose\" Pose; bone \"Bone Name\" String; is_ms \"Model Space\" Bool", "output \"Vector Output\" Vector"},
    {"get_bone_pos", "Get Bone Position", 4, "input \"Input Pose\" Pose; bone \"Bone Name\" String; ms \"Model Space\" Bool", "output \"Vector Output\" Vector"},
    {"fixed_vec", "Fixed Vector", 4, "x \"X\" Float; y \"Y\" Float; z \"Z\" Float; w \"W\" Float", "output \"Vector Output\" Vector"},
    {"make_vec", "Make Vector", 4, "x \"X\" Value; y \"Y\" Value; z \"Z\" Value; w \"W\" Value", "output \"Vector Output\" Vector"},
    {"local_to_model", "Local to Model Space", 5, "pose \"Input Pose\" Pose; parentBone \"Parent Bone Name\" String; vec \"Local Position\" Vector", "output \"Vector Output\" Vector"},
    {"add_vecs", "Add Vectors", 5, "1 \"Vector 1\" Vector; 2 \"Vector 2\" Vector", "output \"Vector Output\" Vector"},
    {"sub_vecs", "Subtract Vectors", 5, "1 \"Vector 1\" Vector; 2 \"Vector 2\" Vector", "output \"Vector Output\" Vector"},
    {"div_vecs", "Divide Vectors", 5, "1 \"Dividend Vector\" Vector; 2 \"Divisor Vector\" Vector", "output \"Vector Output\" Vector"},
    {"mult_vecs", "Multiply Vectors", 5, "1 \"Vector 1\" Vector; 2 \"Vector 2\" Vector", "output \"Vector Output\" Vector"},
    {"add_rot_vecs", "Add Rotation Vectors", 5, "1 \"Vector 1\" Vector; 2 \"Vector 2\" Vector", "output \"Vector Output\" Vector"},
    {"sub_rot_vecs", "Subtract Rotation Vectors", 5, "1 \"Vector 1\" Vector; 2 \"Vector 2\" Vector", "output \"Vector Output\" Vector"},
    {"spring_props", "Spring Properties", 6, "up_x \"Up Axis X\" Float; up_y \"Up Axis Y\" Float; up_z \"Up Axis Z\" Float; stiff \"Stiffness\" Value; damp \"Damping\" Value; mass \"Mass\" Value; gravity \"Gravity (Optional)\" Vector", "output \"Data Out\" Data"},
    {"linear_box_constr", "Linear Box Constraint", 6, "min \"Box Minimum\" Vector; max \"Box Maximum\" Vector; bounce \"Bounce (Optional)\" Value; spring \"Spring (Optional)\" Data", "output \"Data Out\" Data"},
    {"linear_sphere_constr", "Linear Sphere Constraint", 6, "radius \"Radius\" Value; bounce \"Bounce (Optional)\" Value; spring \"Spring (Optional)\" Data", "output \"Data Out\" Data"},
    {"angle_cone_constr", "Angular Cone Constraint", 6, "halfAngle \"Half Angle\" Value; bounce \"Bounce (Optional)\" Value; spring \"Spring (Optional)\" Data", "output \"Data Out\" Data"},
    {"actor", "Actor", 7, "input \"Input Pose\" Pose", ""},
};

// Header colour of each category family, as 8-bit levels.
const int kFamilyColor[8][3] = {
    {147, 226, 74}, {147, 226, 74}, {177, 3, 252}, {177, 3, 252},
    {252, 227, 0},  {252, 227, 0},  {0, 227, 252}, {255, 0, 0},
};

// The comparison is exact, so the expected value is computed by multiplying with 1/255 as stated
// below. Dividing the level by 255 may round differently in the last bit and fail the test.
void ExpectLevels(const ImVec4& color, int r, int g, int b)
{
    // Each channel is the level times 1/255 in single precision, exactly.
    EXPECT_EQ(color.x, r * (1.0f / 255.0f));
    EXPECT_EQ(color.y, g * (1.0f / 255.0f));
    EXPECT_EQ(color.z, b * (1.0f / 255.0f));
    // Alpha is not in the tables: header and pin colours alike are expected to be opaque.
    EXPECT_EQ(color.w, 1.0f);
}

} // namespace

TEST(Catalogue, RegistryMatchesTheTableInOrder)
{
    const auto& types = GetNodeTypes();
    // Stops the test when the counts differ, because the loop below uses the registry's size to
    // index kExpected and could run past its end.
    ASSERT_EQ(types.size(), std::size(kExpected));
    for (size_t i = 0; i < types.size(); ++i)
    {
        // Names the row in a failure, which otherwise would show two long strings without telling
        // the type.
        SCOPED_TRACE(kExpected[i].id);
        const NodeType& type = *types[i];
        EXPECT_EQ(type.id, kExpected[i].id);
        EXPECT_EQ(type.name, kExpected[i].name);
        EXPECT_EQ(static_cast<int>(type.category), kExpected[i].category);
        EXPECT_EQ(Pins(type.inputs), kExpected[i].inputs);
        EXPECT_EQ(Pins(type.outputs), kExpected[i].output);
        // Categories share colours in pairs up to 5: a Value Modifier, category 3, has the same
        // 177, 3, 252 as category 2.
        const int* rgb = kFamilyColor[kExpected[i].category];
        ExpectLevels(type.color, rgb[0], rgb[1], rgb[2]);
    }
}

// Ids have to tell pins and types apart, and an output has to be of a kind that can be linked.
TEST(Catalogue, InputIdsAreUniqueWithinATypeAndOutputsAreConnections)
{
    std::set<std::string_view> typeIds;
    for (const NodeType* type : GetNodeTypes())
    {
        // insert returns false in second when the id is already in the set, so the later of two
        // equal ids is reported.
        EXPECT_TRUE(typeIds.insert(type->id).second) << type->id;
        // A fresh set for each type: many types have an input called "pose", but no type may have
        // two.
        std::set<std::string_view> inputIds;
        for (const PinSpec& pin : type->inputs)
            EXPECT_TRUE(inputIds.insert(pin.id).second) << type->id << "." << pin.id;
        for (const PinSpec& pin : type->outputs)
            EXPECT_TRUE(IsConnectionKind(pin.kind)) << type->id;
    }
}

// Holds the form of the descriptions: a capital first, a full stop last, one sentence, and no text
// used by two types.
TEST(Catalogue, EveryTypeSaysWhatItDoesInOneSentenceOfItsOwn)
{
    std::set<std::string_view> descriptions;
    for (const NodeType* type : GetNodeTypes())
    {
        const std::string_view text = type->description;
        // This has to be fatal, since front() and back() below are undefined on an empty view.
        ASSERT_GT(text.size(), 10u) << type->id;
        EXPECT_TRUE(text.front() >= 'A' && text.front() <= 'Z') << type->id;
        // Looks for a full stop followed by a space, so the closing one does not count, nor would
        // one inside a number such as 0.5.
        EXPECT_EQ(text.find(". "), std::string_view::npos) << type->id << ": more than one sentence";
        EXPECT_EQ(text.back(), '.') << type->id;
        EXPECT_TRUE(descriptions.insert(text).second) << type->id << " says what another type says";
    }
}

// The near misses differ from "anim" by case, a trailing space or a missing letter, so a lookup
// that trims, folds case or takes prefixes fails here.
TEST(Catalogue, FindNodeTypeMatchesExactly)
{
    const NodeType* anim = FindNodeType("anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->name, "Full Animation");
    // Compares pointers: the lookup has to give the registry's own entry and not an equal copy. It
    // also relies on the actor being last in the registry.
    EXPECT_EQ(FindNodeType("actor"), GetNodeTypes().back());
    for (const char* miss : {"Anim", "anim ", "", "ani", "unknown"})
        EXPECT_EQ(FindNodeType(miss), nullptr) << '"' << miss << '"';
}

TEST(Catalogue, CategoriesInMenuOrderEachWithATypeAndSortedRegistry)
{
    const char* names[] = {"Pose Creators",   "Pose Modifiers",   "Value Creators", "Value Modifiers",
                           "Vector Creators", "Vector Modifiers", "Data Creators",  "Actor"};
    const auto& categories = GetNodeCategories();
    // Fatal because names has eight entries and the loop indexes it by the size of categories.
    ASSERT_EQ(categories.size(), 8u);
    for (size_t i = 0; i < categories.size(); ++i)
    {
        EXPECT_EQ(categories[i].first, names[i]);
        // The enumerator's value has to equal the place in the menu. The table test depends on the
        // same numbers when it compares categories as integers.
        EXPECT_EQ(static_cast<size_t>(categories[i].second), i);
        bool used = false;
        for (const NodeType* type : GetNodeTypes())
            used |= type->category == categories[i].second;
        EXPECT_TRUE(used) << names[i];
    }
    const auto& types = GetNodeTypes();
    // Neighbours may be equal, as types of one category stand together, but a category may not
    // come back after a later one has begun.
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_LE(types[i - 1]->category, types[i]->category) << types[i]->id;
}

TEST(Catalogue, PinKindColors)
{
    struct
    {
        // A plain number rather than a PinKind, so that values far outside the named kinds, up to
        // 65535, can be tried too.
        uint16_t kind;
        int r, g, b;
    } const cases[] = {
        {0, 0, 227, 252},   {1, 220, 48, 48}, {2, 68, 201, 156}, {3, 147, 226, 74},  {4, 124, 21, 153},
        {5, 252, 181, 0},   {6, 218, 0, 183}, {7, 255, 48, 48},  {8, 0, 227, 252},   {9, 0, 227, 252},
        {12, 0, 227, 252},  {13, 0, 227, 252}, {65535, 0, 227, 252},
    };
    // Kinds 0, 8, 9, 12, 13 and 65535 share the colour 0, 227, 252, so a number without a colour
    // of its own still gets a usable one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ExpectLevels(PinKindColor(static_cast<PinKind>(c.kind)), c.r, c.g, c.b);
    }
    // These two checks go by enumerator and not by number, so they fail if Value or Pose is
    // renumbered while the colours stay put. The red of Pose is 147 / 255 = 0.5764706.
    EXPECT_EQ(PinKindColor(PinKind::Value).y, 0.0f);
    EXPECT_FLOAT_EQ(PinKindColor(PinKind::Pose).x, 0.5764706f);
}
