/// <reference types="vite/client" />
declare const __QV_DEFAULT_API_URL__: string;
