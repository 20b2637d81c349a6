// An OpenAPI description built from the route table.

import type { Routes } from "../context";

export function openApiDocument(r: Routes) {
  const paths: Record<string, Record<string, unknown>> = {};
  for (const route of r.list()) {
    const path = route.pattern.replace(/:([A-Za-z]+)/g, "{$1}");
    const params = [...route.pattern.matchAll(/:([A-Za-z]+)/g)].map((m) => ({ name: m[1], in: "path", required: true, schema: { type: "string" } }));
    if (route.scope === "company") params.push({ name: "X-Company-Id", in: "header", required: true, schema: { type: "string" } });
    paths[path] ??= {};
    paths[path][route.method.toLowerCase()] = {
      summary: route.summary,
      operationId: `${route.method.toLowerCase()}${path.replace(/[^A-Za-z0-9]+(.)?/g, (_m, c: string | undefined) => (c ? c.toUpperCase() : ""))}`,
      security: route.scope === "anonymous" ? [] : [{ bearer: [] }],
      parameters: params,
      responses: {
        default: { description: "Error envelope", content: { "application/json": { schema: { $ref: "#/components/schemas/ErrorEnvelope" } } } },
      },
    };
  }
  return {
    openapi: "3.0.3",
    info: { title: "Quorvantix accounting API (double)", version: "1.0.0" },
    servers: [{ url: "/" }],
    paths,
    components: {
      securitySchemes: { bearer: { type: "http", scheme: "bearer" } },
      schemas: {
        ErrorEnvelope: {
          type: "object",
          properties: {
            error: {
              type: "object",
              properties: { code: { type: "string" }, message: { type: "string" }, details: {} },
            },
          },
        },
      },
    },
  };
}
