// The default graph as a save writes it, whatever ids its nodes carry.
#pragma once

inline const char* const kDefaultGraph =
    R"({"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},)"
    R"({"id":2,"inputs":{"input":[0,""]},"pos":[1056.0,256.0],"type":"actor"}],"version":1})";
