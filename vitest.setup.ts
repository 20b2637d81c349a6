import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/react";

// Screens render whole forms and answer from faked servers on timers; on a small,
// busy machine one second is not always enough for the next frame to land.
configure({ asyncUtilTimeout: 5000 });
