#pragma once

// Settings file (placeholder until the foundation work lands).
class IniFile
{
};
