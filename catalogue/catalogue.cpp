/*
 * Holds the fixed list of node types that a blend tree is built from and answers lookups in it.
 * NodeTypeTable owns the rows, GetNodeTypes keeps a pointer to each row in the same order, and
 * FindNodeType searches those pointers by id. The table is built on first use and stays in place
 * until the program ends, so callers may keep the pointers and references they get, and no set-up
 * call is needed. Node headers take their colour from the constants at the top and pins take
 * theirs from PinKindColor; the two sets agree only in part.
 */
#include "catalogue.h"

namespace {

// ImGui takes colour channels from 0 to 1, so a level from 0 to 255 is multiplied by this.
constexpr float kLevel = 1.0f / 255.0f;

// Alpha is fixed at 1, fully opaque. Nothing clamps the arguments, so each has to lie from 0 to
// 255. Rgb(147, 226, 74) gives about 0.576, 0.886 and 0.290.
constexpr ImVec4 Rgb(int r, int g, int b) { return ImVec4(r * kLevel, g * kLevel, b * kLevel, 1.0f); }

// PinKindColor holds the same three numbers for Pose pins as a separate copy, so a change here
// does not reach the pins.
constexpr ImVec4 kPoseColor = Rgb(147, 226, 74);
// Near the colour of Value pins but not equal to it: PinKindColor gives those 218, 0, 183.
constexpr ImVec4 kValueColor = Rgb(177, 3, 252);
// Vector pins get 252, 181, 0 from PinKindColor, a more orange tone than this header.
constexpr ImVec4 kVectorColor = Rgb(252, 227, 0);
// The same numbers as the default case of PinKindColor, which is where Data pins get their colour.
constexpr ImVec4 kDataColor = Rgb(0, 227, 252);
// Used by the actor row alone, which has no output pin whose colour it could follow.
constexpr ImVec4 kActorColor = Rgb(255, 0, 0);

using K = PinKind;
using C = NodeCategory;

// Built on first use, so that a caller during static initialisation of
// another file still finds the whole table.
const std::vector<NodeType>& NodeTypeTable()
{
    // These output lists are plain locals that the table copies into its rows, so they need not
    // outlive the call. They are made anew on each call although the table is built once; that
    // costs little, because GetNodeTypes calls here a single time. The id is "output" in all four,
    // and only label and kind differ.
    const std::vector<PinSpec> kPoseOut = {{"output", "Output Pose", K::Pose}};
const std::vector<PinSpec> kValueOut = {{"output", "Value Output", K::Value}};
const std::vector<PinSpec> kVectorOut = {{"output", "Vector Output", K::Vector}};
const std::vector<PinSpec> kDataOut = {{"output", "Data Out", K::Data}};

// Shared by the nodes that add, subtract and multiply vectors and by both rotation nodes. Divide
// has a list of its own with the same ids, "1" and "2", so that its labels can say dividend and
// divisor. The order carries meaning for subtraction: "2" is taken away from "1".
const std::vector<PinSpec> kTwoVectors = {{"1", "Vector 1", K::Vector}, {"2", "Vector 2", K::Vector}};

    // One ordered table: the order is the registry's, whatever the link order.
    static const std::vector<NodeType> table = {
    {C::PoseCreators, "anim", "Full Animation",
     "Plays an animation clip from its file, faster or slower by an optional value.",
     {{"file", "File", K::String}, {"syncId", "Sync ID", K::Int}, {"speedMod", "Speed Modifier (Optional)", K::Value}},
     kPoseOut, kPoseColor},
    {C::PoseCreators, "pose", "Static Pose",
     "Holds one still pose read from a file.", {{"file", "File", K::String}}, kPoseOut, kPoseColor},
    {C::PoseCreators, "base_pose", "Base Game Pose",
     "The pose the game gives the character before this tree changes it.", {}, kPoseOut, kPoseColor},
    {C::PoseModifiers, "blend_1d", "Blend Space 1D",
     "Mixes two poses by a value: 0 gives the first, 1 the second, between them a blend.",
     {{"1", "Pose 1", K::Pose}, {"2", "Pose 2", K::Pose}, {"val", "Value Input", K::Value}}, kPoseOut, kPoseColor},
    {C::PoseModifiers, "blend_add", "Additive Blend",
     "Lays the difference an additive pose makes on top of a full pose, as much as a value says.",
     {{"add", "Additive Pose", K::Pose}, {"full", "Full Pose", K::Pose}, {"val", "Value Input", K::Value}}, kPoseOut,
     kPoseColor},
    {C::PoseModifiers, "ik_2b_adj", "IK Two Bone",
     "Bends a chain of three bones, such as shoulder, elbow and wrist, so that its end reaches a target.",
     {{"pose", "Input Pose", K::Pose},
      {"start_node", "Start Bone", K::String},
      {"mid_node", "Mid Bone", K::String},
      {"end_node", "End Bone", K::String},
      {"mid_x", "Mid Axis X", K::Float},
      {"mid_y", "Mid Axis Y", K::Float},
      {"mid_z", "Mid Axis Z", K::Float},
      {"target", "IK Target", K::Vector}},
     kPoseOut, kPoseColor},
    {C::PoseModifiers, "ik_1b", "IK One Bone",
     "Turns one bone so that it points at a target.",
     {{"pose", "Input Pose", K::Pose},
      {"bone", "Bone Name", K::String},
      {"up_x", "Up Axis X", K::Float},
      {"up_y", "Up Axis Y", K::Float},
      {"up_z", "Up Axis Z", K::Float},
      {"forward_x", "Forward Axis X", K::Float},
      {"forward_y", "Forward Axis Y", K::Float},
      {"forward_z", "Forward Axis Z", K::Float},
      {"target", "IK Target", K::Vector},
      {"offset", "Bone End Offset", K::Vector}},
     kPoseOut, kPoseColor},
    {C::PoseModifiers, "spring_bone", "Spring Bone",
     "Lets a bone lag behind and swing back like a spring, for hair, tails and cloth.",
     {{"pose", "Input Pose", K::Pose},
      {"bone", "Bone Name", K::String},
      {"linearProps", "Linear Spring Properties (Optional)", K::Data},
      {"angularProps", "Angular Spring Properties (Optional)", K::Data},
      {"linearConstr", "Linear Constraint (Optional)", K::Data},
      {"angularConstr", "Angular Constraint (Optional)", K::Data}},
     kPoseOut, kPoseColor},
    {C::PoseModifiers, "set_bone_rot", "Set Bone Rotation",
     "Gives one bone a rotation, in its parent's space or the model's.",
     {{"pose", "Input Pose", K::Pose},
      {"bone", "Bone Name", K::String},
      {"is_ms", "Model Space", K::Bool},
      {"rot", "Input Rotation", K::Vector}},
     kPoseOut, kPoseColor},
    {C::PoseModifiers, "set_bone_pos", "Set Bone Position",
     "Moves one bone to a position, in its parent's space or the model's.",
     {{"pose", "Input Pose", K::Pose},
      {"bone", "Bone Name", K::String},
      {"is_ms", "Model Space", K::Bool},
      {"position", "Input Position", K::Vector}},
     kPoseOut, kPoseColor},
    {C::ValueCreators, "fixed_val", "Fixed Value",
     "A constant number.", {{"val", "Value", K::Float}}, kValueOut, kValueColor},
    {C::ValueCreators, "var", "Variable",
     "A number the game sets by name while it runs, with a default until it does.", {{"name", "Name", K::String}, {"defVal", "Default Value", K::Float}},
     kValueOut, kValueColor},
    {C::ValueCreators, "smooth_rand", "Smoothed Random Value",
     "A random number that drifts smoothly from one target to the next, with pauses between.",
     {{"dur_min", "Smooth Duration Min", K::Float},
      {"dur_max", "Smooth Duration Max", K::Float},
      {"diff_min", "Differential Min", K::Float},
      {"diff_max", "Differential Max", K::Float},
      {"delay_min", "Delay Min", K::Float},
      {"delay_max", "Delay Max", K::Float},
      {"edge", "Edge Threshold", K::Float},
      {"syncId", "Sync ID", K::Int}},
     kValueOut, kValueColor},
    {C::ValueModifiers, "limit_roc", "Limit Rate-of-Change",
     "Follows a value, but changes no faster than a given amount per second.",
     {{"input", "Value Input", K::Value}, {"roc", "Rate-of-Change/s", K::Float}}, kValueOut, kValueColor},
    {C::ValueModifiers, "smooth_val", "Smooth Value",
     "Follows a value smoothly, closing a share of the gap every second.",
     {{"input", "Value Input", K::Value}, {"percent", "Percent/s", K::Float}}, kValueOut, kValueColor},
    {C::ValueModifiers, "transform_range", "Transform Range",
     "Maps a value from one range onto another, such as 0 to 1 onto -45 to 45.",
     {{"input", "Value Input", K::Value},
      {"oldMin", "Old Min", K::Float},
      {"oldMax", "Old Max", K::Float},
      {"newMin", "New Min", K::Float},
      {"newMax", "New Max", K::Float}},
     kValueOut, kValueColor},
    {C::VectorCreators, "get_bone_rot", "Get Bone Rotation",
     "Reads the rotation of one bone of a pose as a vector.",
     {{"pose", "Input Pose", K::Pose}, {"bone", "Bone Name", K::String}, {"is_ms", "Model Space", K::Bool}},
     kVectorOut, kVectorColor},
    {C::VectorCreators, "get_bone_pos", "Get Bone Position",
     "Reads the position of one bone of a pose as a vector.",
     {{"input", "Input Pose", K::Pose}, {"bone", "Bone Name", K::String}, {"ms", "Model Space", K::Bool}},
     kVectorOut, kVectorColor},
    {C::VectorCreators, "fixed_vec", "Fixed Vector",
     "A constant vector of four numbers.",
     {{"x", "X", K::Float}, {"y", "Y", K::Float}, {"z", "Z", K::Float}, {"w", "W", K::Float}}, kVectorOut,
     kVectorColor},
    {C::VectorCreators, "make_vec", "Make Vector",
     "Builds a vector from four values.",
     {{"x", "X", K::Value}, {"y", "Y", K::Value}, {"z", "Z", K::Value}, {"w", "W", K::Value}}, kVectorOut,
     kVectorColor},
    {C::VectorModifiers, "local_to_model", "Local to Model Space",
     "Turns a position relative to a bone into one relative to the whole model.",
     {{"pose", "Input Pose", K::Pose},
      {"parentBone", "Parent Bone Name", K::String},
      {"vec", "Local Position", K::Vector}},
     kVectorOut, kVectorColor},
    {C::VectorModifiers, "add_vecs", "Add Vectors",
     "Adds two vectors.", kTwoVectors, kVectorOut, kVectorColor},
    {C::VectorModifiers, "sub_vecs", "Subtract Vectors",
     "Subtracts the second vector from the first.", kTwoVectors, kVectorOut, kVectorColor},
    {C::VectorModifiers, "div_vecs", "Divide Vectors",
     "Divides one vector by another, component by component.",
     {{"1", "Dividend Vector", K::Vector}, {"2", "Divisor Vector", K::Vector}}, kVectorOut, kVectorColor},
    {C::VectorModifiers, "mult_vecs", "Multiply Vectors",
     "Multiplies two vectors, component by component.", kTwoVectors, kVectorOut, kVectorColor},
    {C::VectorModifiers, "add_rot_vecs", "Add Rotation Vectors",
     "Combines two rotations into one.", kTwoVectors, kVectorOut, kVectorColor},
    {C::VectorModifiers, "sub_rot_vecs", "Subtract Rotation Vectors",
     "Takes the second rotation away from the first.", kTwoVectors, kVectorOut, kVectorColor},
    {C::DataCreators, "spring_props", "Spring Properties",
     "How stiff, damped and heavy a spring bone is, and the gravity that pulls it.",
     {{"up_x", "Up Axis X", K::Float},
      {"up_y", "Up Axis Y", K::Float},
      {"up_z", "Up Axis Z", K::Float},
      {"stiff", "Stiffness", K::Value},
      {"damp", "Damping", K::Value},
      {"mass", "Mass", K::Value},
      {"gravity", "Gravity (Optional)", K::Vector}},
     kDataOut, kDataColor},
    {C::DataCreators, "linear_box_constr", "Linear Box Constraint",
     "Keeps a spring bone inside a box, bouncing off its walls.",
     {{"min", "Box Minimum", K::Vector},
      {"max", "Box Maximum", K::Vector},
      {"bounce", "Bounce (Optional)", K::Value},
      {"spring", "Spring (Optional)", K::Data}},
     kDataOut, kDataColor},
    {C::DataCreators, "linear_sphere_constr", "Linear Sphere Constraint",
     "Keeps a spring bone within a radius, bouncing off its edge.",
     {{"radius", "Radius", K::Value}, {"bounce", "Bounce (Optional)", K::Value}, {"spring", "Spring (Optional)", K::Data}},
     kDataOut, kDataColor},
    {C::DataCreators, "angle_cone_constr", "Angular Cone Constraint",
     "Keeps the swing of a spring bone within a cone.",
     {{"halfAngle", "Half Angle", K::Value},
      {"bounce", "Bounce (Optional)", K::Value},
      {"spring", "Spring (Optional)", K::Data}},
     kDataOut, kDataColor},
    {C::Actor, "actor", "Actor",
     "The end of the tree: the pose it takes is the character's final pose.", {{"input", "Input Pose", K::Pose}}, {}, kActorColor},
    };
    // The vector is const, so it never grows and the addresses of its rows stay valid. Ids, names
    // and labels are views of string literals, which live as long as the program; a view of a
    // temporary string would dangle. A new row belongs among those of its category, because
    // nothing sorts the table afterwards.
    return table;
}

} // namespace

// Takes literal kinds as well as connections, and answers with an opaque colour for every number.
ImVec4 PinKindColor(PinKind kind)
{
    // The switch works on the plain number because 1, 2, 4 and 7 have colours here but no
    // enumerator in PinKind.
    switch (static_cast<uint16_t>(kind))
    {
    case 1: return Rgb(220, 48, 48);
    case 2: return Rgb(68, 201, 156);
    // 3 is Pose, and below it 5 is Vector and 6 is Value. These cases repeat the numbers of the
    // enumerators by hand, so renumbering PinKind means changing them too.
    case 3: return Rgb(147, 226, 74);
    case 4: return Rgb(124, 21, 153);
    case 5: return Rgb(252, 181, 0);
    case 6: return Rgb(218, 0, 183);
    case 7: return Rgb(255, 48, 48);
    // Data, which is 0, has no case and gets its colour here. So do the literals 9 to 12 and any
    // other number not listed, which means that a new connection kind looks like Data until it has
    // a case.
    default: return Rgb(0, 227, 252);
    }
}

const std::vector<std::pair<std::string, NodeCategory>>& GetNodeCategories()
{
    // Written by hand in the order of the enumerators, 0 to 7, which is also how the table groups
    // its rows. A new category needs an entry here besides its enumerator, since neither is
    // derived from the other.
    static const std::vector<std::pair<std::string, NodeCategory>> categories = {
        {"Pose Creators", C::PoseCreators},   {"Pose Modifiers", C::PoseModifiers},
        {"Value Creators", C::ValueCreators}, {"Value Modifiers", C::ValueModifiers},
        {"Vector Creators", C::VectorCreators}, {"Vector Modifiers", C::VectorModifiers},
        {"Data Creators", C::DataCreators},   {"Actor", C::Actor},
    };
    return categories;
}

const std::vector<const NodeType*>& GetNodeTypes()
{
    // The lambda runs once, on the first call, and C++ makes other threads wait until the list is
    // complete. Later calls return it without entering NodeTypeTable again.
    static const std::vector<const NodeType*> registry = [] {
        std::vector<const NodeType*> types;
        // The loop variable has to be a reference: its address goes into the list, and the address
        // of a copy would dangle after each pass.
        for (const NodeType& type : NodeTypeTable())
            types.push_back(&type);
        // One pointer per row, 32 in all; the list owns none of the types, the table does.
        return types;
    }();
    return registry;
}

// Walks the list from the front and compares whole ids, case included: "pose" finds Static Pose
// and not "base_pose", while "Pose" finds nothing. The result points into the table, so the caller
// must not delete it.
const NodeType* FindNodeType(std::string_view id)
{
    for (const NodeType* type : GetNodeTypes())
        if (type->id == id)
            return type;
    // Reached for an id that no row has, the empty one included, so the result needs a test before
    // use.
    return nullptr;
}
