// Serves the built web application (dist/) on a loopback port, with the start
// page for any path that names no file (the application routes in the hash).
import { createServer, type Server } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import type { AddressInfo } from "node:net";

const TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".woff2": "font/woff2",
  ".svg": "image/svg+xml",
  ".ico": "image/vnd.microsoft.icon",
};

export interface StaticServer {
  url: string;
  /** Paths of the files served so far, in order (for size measurements). */
  served: string[];
  close(): Promise<void>;
}

export async function serveDist(dir: string, port = 0): Promise<StaticServer> {
  const root = resolve(dir);
  const served: string[] = [];
  const server: Server = createServer(async (req, res) => {
    const path = decodeURIComponent((req.url ?? "/").split(/[?#]/)[0]);
    const wanted = normalize(join(root, path === "/" ? "index.html" : path));
    const file = wanted.startsWith(root) ? wanted : join(root, "index.html");
    let body: Buffer;
    let servedPath = file;
    try {
      body = await readFile(file);
    } catch {
      servedPath = join(root, "index.html");
      body = await readFile(servedPath);
    }
    served.push(servedPath.slice(root.length));
    res.writeHead(200, { "Content-Type": TYPES[extname(servedPath)] ?? "application/octet-stream", "Cache-Control": "no-store" });
    res.end(body);
  });
  await new Promise<void>((ok) => server.listen(port, "127.0.0.1", ok));
  const { port: bound } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${bound}`,
    served,
    close: () =>
      new Promise<void>((ok) => {
        server.closeAllConnections();
        server.close(() => ok());
      }),
  };
}
