#pragma once
// A short headless run of the engine: a world, a few objects, a routine and the preferences file.
int RunEngineSmoke(int frames);
