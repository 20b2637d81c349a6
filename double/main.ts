// Starts the API double: npm run double -- --port 8787 [--token-ttl 60]

import { startDouble } from "./server";

function arg(name: string): string | undefined {
  const i = process.argv.indexOf(name);
  if (i >= 0) return process.argv[i + 1];
  const eq = process.argv.find((a) => a.startsWith(`${name}=`));
  return eq ? eq.slice(name.length + 1) : undefined;
}

const port = Number(arg("--port") ?? 8787);
const ttl = arg("--token-ttl");
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("--port must be a port number");
  process.exit(2);
}
if (ttl !== undefined && !(Number(ttl) > 0)) {
  console.error("--token-ttl must be a number of seconds above 0");
  process.exit(2);
}

const double = await startDouble({ port, tokenTtlSeconds: ttl === undefined ? undefined : Number(ttl) }).catch((e: Error) => {
  console.error(`API double could not listen on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
console.log(`API double listening on ${double.url}`);

const stop = () => {
  double.close().then(() => process.exit(0));
};
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
