console.log("lonely");
