// The program's version as the build writes it in: the native project's version, read from
// CMakeLists.txt by the interface's build (vite.config.ts) and its tests' configuration.
declare const __SORVANE_VERSION__: string;

export const programVersion: string = __SORVANE_VERSION__;
