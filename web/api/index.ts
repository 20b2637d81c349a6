// What the api folder offers to the rest of the application: the HTTP side
// ("@/api/http", no React) and the session's provider and hooks ("./auth").
// Screens import both through here; code without React imports "@/api/http".
export * from "./http";
export * from "./auth";
